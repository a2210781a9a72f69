/*
 * Drives a real settings window over the fixture's model and checks both directions: clicks on its
 * controls reach the model, the settings store and the login item, and changes made in the model
 * show in the window's columns, labels and height. The model has to exist before open(), which
 * dereferences it, and an updater handed to open() is declared before the window so that it
 * outlives it. The version row is also tested alone, fed from a plain inputs struct, with the
 * commands it asks for collected in a list. The last test expects nothing; it saves pictures of
 * the window with and without problems.
 */
#include "UI/Settings/SettingsWindow.h"

#include "App/ModelFixture.h"
#include "App/UpdateChecker.h"
#include "Support/EventLoopWait.h"
#include "UI/CloseWindowKey.h"
#include "UI/Settings/GeneralSection.h"
#include "UI/Settings/ProblemsSection.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/SettingsView.h"
#include "UI/WindowShots.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The visible labels' texts inside `widget`, in creation order.
QStringList texts(const QWidget& widget)
{
    QStringList list;
    // isVisibleTo() asks whether the label would show if `widget` itself were shown, so this also
    // works on a section that is not on screen, while labels hidden inside it are left out.
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->isVisibleTo(&widget))
            list.append(label->text());
    return list;
}

// The titles of the sections in each column, top to bottom; the problems count as "problems".
QList<QStringList> columns(const SettingsView& view)
{
    QList<QStringList> found;
    for (QWidget* column : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only direct children that are not frames count as columns. inherits() is true for
        // subclasses of QFrame as well.
        if (column->inherits("QFrame"))
            continue;
        QStringList titles;
        QList<QWidget*> sections;
        // The layout's order gives top to bottom. Spacers and nested layouts have no widget, so
        // itemAt(i)->widget() is null for them and they are passed over.
        for (int i = 0; i < column->layout()->count(); ++i)
            if (QWidget* section = column->layout()->itemAt(i)->widget())
                sections.append(section);
        for (QWidget* section : sections) {
            // A hidden section stays in the layout, so it has to be skipped here; that is how
            // "problems" disappears from the list when there are none.
            if (!section->isVisibleTo(&view))
                continue;
            if (qobject_cast<ProblemsSection*>(section)) {
                titles.append("problems");
                continue;
            }
            // The first label found is taken for the title, so each visible section other than the
            // problems must contain a label.
            titles.append(section->findChild<QLabel*>()->text());
        }
        found.append(titles);
    }
    return found;
}

class SettingsWindowTest : public ModelFixture
{
protected:
    // Needs makeModel() first. The caller owns the window; the updater is only lent and may be
    // null. The callback captures the fixture and counts in `closed`, so the window must be gone
    // before the fixture is.
    std::unique_ptr<SettingsWindow> open(UpdateChecker* updates = nullptr)
    {
        auto window = std::make_unique<SettingsWindow>(SettingsContext { *model, updates }, [this] { ++closed; });
        window->show();
        return window;
    }

    // An updater whose every check fails fast: its server refuses connections.
    std::unique_ptr<UpdateChecker> refusingUpdater()
    {
        // Port 0 lets the system pick a free port. Its number is read before close(), because a
        // server that is not listening reports 0. Afterwards nobody listens there, so a connection
        // is refused at once instead of timing out.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        const UpdateOrigin origin { QStringLiteral("127.0.0.1"), server.serverPort() };
        server.close();
        return std::make_unique<UpdateChecker>([] { return false; }, [] { return false; },
            UpdateCheckerSetup { origin, {}, "1.0", "2.36", std::nullopt, {}, clock.scheduler(), {} });
    }

    // How often the window has told its owner that it closed.
    int closed = 0;
};

TEST_F(SettingsWindowTest, ThreeColumnsWithTheProblemsOnTopOnlyWhileThereAreAny)
{
    makeModel();
    auto window = open();
    EXPECT_EQ(window->windowTitle(), "Brimcove Settings");
    const SettingsView& view = window->view();
    EXPECT_EQ(columns(view),
        (QList<QStringList> { { "Desktop", "General" }, { "Folds and Portals" }, { "Tidying", "Privacy" } }));

    // The Desktop cannot be read: the problem shows above "Desktop", as written.
    refuse(desktop(), EACCES);
    // The window is already open, so this refresh has to reach it live. The refusal by itself
    // changes nothing on screen until the model reads the Desktop again.
    model->refresh();
    // Fatal on failure, because first() below needs a non-empty list.
    ASSERT_FALSE(model->problems().isEmpty());
    EXPECT_EQ(columns(view).first(), (QStringList { "problems", "Desktop", "General" }));
    EXPECT_EQ(view.problems().problems(), model->problems());
    EXPECT_TRUE(texts(view.problems()).contains(model->problems().first()));
    // With the default automatic format, a message that happens to look like markup would be
    // rendered instead of shown as written.
    for (const QLabel* label : view.problems().findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    refusals.clear();
    model->refresh();
    EXPECT_EQ(columns(view).first(), (QStringList { "Desktop", "General" }));

    for (const QWidget* column : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!column->inherits("QFrame")) {
            EXPECT_EQ(column->width(), SettingsView::columnWidth);
        }
    }
}

TEST_F(SettingsWindowTest, ClosingByItsButtonOrCtrlWTellsTheOwnerAndKeepsTheWindow)
{
    makeModel();
    CloseWindowKey key;
    auto window = open();
    // An equal minimum and maximum means the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    window->close();
    EXPECT_EQ(closed, 1);
    // The same object is shown again after its close, so the second close raises the count from 1
    // to 2.
    window->show();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingsWindowTest, GrowsWithItsContentButNeverPastTheScreenAndScrollsBeyond)
{
    makeModel();
    auto window = open();
    const int room = window->screen()->availableGeometry().height();
    const QSize natural = window->size();
    // If the window filled the screen from the start, the growth waited for below could never be
    // seen.
    ASSERT_LT(natural.height(), room);
    EXPECT_FALSE(window->scrolls());

    model->updateTidyRules([](TidyRules& rules) {
        for (int i = 0; i < 40; ++i)
            rules.custom.append({ QUuid::createUuid(), true, CustomRule::Condition::nameContains, "x", "y" });
    });
    // The resize is not expected at once, so the event loop runs until the height changes; on
    // failure the height reached is printed. The forty added rows must need more room than the
    // screen has, or scrolls() would stay false.
    ASSERT_TRUE(runUntil([&] { return window->height() > natural.height(); })) << window->height();
    EXPECT_TRUE(window->scrolls());
    EXPECT_LT(window->height(), room);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    model->updateTidyRules([](TidyRules& rules) { rules.custom.clear(); });
    // Smaller than at the start, not equal to it: clearing the list also drops a rule whose row
    // was part of the natural height.
    ASSERT_TRUE(runUntil([&] { return window->height() < natural.height(); })) << "the one standard rule went too";
    EXPECT_FALSE(window->scrolls());
}

TEST_F(SettingsWindowTest, AFailingLoginItemLeavesTheBoxUncheckedWithItsNote)
{
    makeModel();
    auto window = open();
    GeneralSection& general = window->view().general();
    loginItem.failure = QStringLiteral("The autostart folder could not be written.");
    // The click checks the box first; the model's attempt then fails and the section has to set
    // the box back to what the model says.
    general.launchAtLogin().click();
    EXPECT_FALSE(general.launchAtLogin().isChecked());
    EXPECT_FALSE(model->launchAtLogin());
    EXPECT_TRUE(texts(general).contains("The autostart folder could not be written."));

    loginItem.failure.reset();
    // The same click now succeeds, and it must also take away the note left by the failed attempt.
    general.launchAtLogin().click();
    EXPECT_TRUE(general.launchAtLogin().isChecked());
    EXPECT_TRUE(loginItem.enabled);
    EXPECT_FALSE(texts(general).contains("The autostart folder could not be written."));
    general.launchAtLogin().click();
    EXPECT_FALSE(loginItem.enabled);
}

TEST_F(SettingsWindowTest, UpdateSettingsAreWrittenOnlyByClicksAndInstallWaitsForChecking)
{
    makeModel();
    // Set before the window opens and before the writes are counted, so the count below covers
    // only what the window does.
    model->settings().setInstallUpdates(true);
    auto window = open();
    GeneralSection& general = window->view().general();
    const int writes = settingsWrites;
    general.checkForUpdates().click();
    EXPECT_FALSE(model->settings().checkForUpdates());
    EXPECT_FALSE(general.installUpdates().isEnabled());
    // Disabled but still checked: switching the checks off must not erase the user's choice about
    // installing.
    EXPECT_TRUE(general.installUpdates().isChecked());
    EXPECT_TRUE(model->settings().installUpdates());
    // Exactly one write for one click. Redrawing the install box afterwards must not store
    // anything back.
    EXPECT_EQ(settingsWrites, writes + 1);

    // Changed in the store and not by a click, so the boxes have to follow the store's own notice.
    model->settings().setCheckForUpdates(true);
    EXPECT_TRUE(general.checkForUpdates().isChecked());
    EXPECT_TRUE(general.installUpdates().isEnabled());
    general.installUpdates().click();
    EXPECT_FALSE(model->settings().installUpdates());
    // Without an updater the version row has no button.
    EXPECT_FALSE(general.updateButton().isVisibleTo(&general));
    EXPECT_TRUE(texts(general).contains("Brimcove " + UpdateChecker::currentVersion()));
}

TEST_F(SettingsWindowTest, CheckNowGoesStraightToTheUpdaterAndTheRowFollowsIt)
{
    makeModel();
    auto updates = refusingUpdater();
    auto window = open(updates.get());
    GeneralSection& general = window->view().general();
    QPushButton& button = general.updateButton();
    EXPECT_EQ(button.text(), "Check Now");
    EXPECT_TRUE(button.isEnabled());
    // The host in this text comes from the updater's origin, here 127.0.0.1.
    EXPECT_TRUE(texts(general).contains("Brimcove reads one small public file on 127.0.0.1 once a day to learn the "
                                        "latest version; nothing about you or your computer is sent. Updates are "
                                        "checked for a genuine Brimcove signature before they are installed."));

    button.click();
    // The updater is busy and the row redrawn before click() returns, so no event loop is needed
    // yet. The refused connection is reported only while the loop runs, hence the wait further
    // down.
    EXPECT_TRUE(updates->busy());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(texts(general).contains("Checking for updates…"));
    ASSERT_TRUE(runUntil([&] { return !updates->busy(); }));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(texts(general).contains("Could not reach 127.0.0.1 to check for updates. Try again later."));
    // No alert: the section shows what the check came to.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(GeneralSectionTest, TheVersionRowDrawsWhatItIsGivenAndAsksForItsCommand)
{
    GeneralInputs inputs;
    inputs.hasUpdater = true;
    inputs.currentVersion = "1.0";
    inputs.updateHost = "updates.example";
    QList<UpdateCommand> asked;
    // `inputs` is captured by reference and turned into rows anew each time the section asks, so a
    // change to it shows only after refresh().
    GeneralSection section({ .current = [&] { return GeneralRows::of(inputs); },
        .setLaunchAtLogin = [](bool) {},
        .setCheckForUpdates = [](bool) {},
        .setInstallUpdates = [](bool) {},
        .update = [&](UpdateCommand command) { asked.append(command); } });
    section.show();
    section.updateButton().click();
    EXPECT_EQ(asked, QList<UpdateCommand> { UpdateCommand::check });

    inputs.busy = true;
    section.refresh();
    EXPECT_FALSE(section.updateButton().isEnabled());
    inputs.busy = false;
    // An offered version turns the same button from a check into an install.
    inputs.offeredVersion = "2.0 & more";
    section.refresh();
    EXPECT_TRUE(section.updateButton().isEnabled());
    // A single ampersand in a button's text marks a shortcut letter, so the one in "2.0 & more"
    // has to be doubled to show as itself.
    EXPECT_EQ(section.updateButton().text(), "Install 2.0 && more and Relaunch");
    section.updateButton().click();
    EXPECT_EQ(asked, (QList<UpdateCommand> { UpdateCommand::check, UpdateCommand::install }));
    inputs.message = "<b>x</b>";
    section.refresh();
    EXPECT_TRUE(texts(section).contains("<b>x</b>"));
    for (const QLabel* label : section.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(SettingsWindowTest, SavesTheWindowForReview)
{
    makeModel();
    auto updates = refusingUpdater();
    // The lambda builds a new window on each call, and release() hands it over as a plain QWidget.
    // The updater is declared outside so that it outlives those windows.
    WindowShots::saveInBothSchemes("settings", [&] { return std::unique_ptr<QWidget>(open(updates.get()).release()); });
    refuse(desktop(), EACCES);
    loginItem.failure = QStringLiteral("The autostart folder could not be written.");
    // This attempt fails on purpose. It runs before the second set of windows is built, so they
    // open with the failure already in the model.
    model->setLaunchAtLogin(true);
    model->refresh();
    WindowShots::saveInBothSchemes(
        "settings-problems", [&] { return std::unique_ptr<QWidget>(open(updates.get()).release()); });
}

} // namespace

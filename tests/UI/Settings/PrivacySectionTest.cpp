/*
 * Works the privacy section of an open settings window and compares the model's stored identifiers
 * with the rows, buttons and note on screen. Tests first write desktop entries into the home's
 * applications folder and register identifiers for those the model should recognise, then open the
 * window, as the chooser lists what it finds in that folder. Picks go from the chooser to the
 * model, which stores an identifier or leaves a note, and the section is expected to follow both.
 */
#include "UI/Settings/SettingsFixture.h"

#include "UI/Settings/AppChooser.h"
#include "UI/Settings/PrivacySection.h"
#include "UI/Settings/SettingsView.h"
#include "UI/Settings/WarningNote.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

class PrivacySectionTest : public SettingsFixture
{
protected:
    // An installed application; `recognised` makes the model find its identifier.
    void install(const QString& id, const QString& name, bool recognised = true, const QByteArray& extra = {})
    {
        // With `recognised` false the file is still written, so the chooser lists the application,
        // but no identifier is registered for its path and adding it is refused. `extra` goes at
        // the end of the entry and must bring its own line breaks.
        TreeBuilder(appsFolder())
            .file(id + QStringLiteral(".desktop"),
                "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nIcon=" + id.toUtf8() + "\n" + extra);
        if (recognised)
            applicationIds.insert(appsFolder() + QLatin1Char('/') + id + QStringLiteral(".desktop"), id);
    }
    QUrl entry(const QString& id) const
    {
        return url(appsFolder() + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    }

    // Makes a fold and brings the folds forward, so that choosing applications must lower them.
    void raise()
    {
        QDir().mkpath(foldPath(QStringLiteral("Work")));
        model->refresh();
        model->raiseFolds();
        ASSERT_TRUE(model->foldsRaised());
    }

    // Presses "Add App…", then picks the applications named `names` and presses "Add", or
    // cancels when there are none.
    QStringList choose(PrivacySection& privacy, const QStringList& names)
    {
        privacy.addApp().click();
        // The click has to return with the chooser still open: it is modal, yet must not run an
        // event loop of its own, or the lines below would not be reached until it closed.
        auto* chooser = privacy.window()->findChild<AppChooser*>();
        EXPECT_NE(chooser, nullptr);
        // An EXPECT does not stop the function, and an ASSERT cannot be used where a value is
        // returned, so a missing chooser is handled here.
        if (!chooser)
            return {};
        EXPECT_TRUE(chooser->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), chooser);
        QStringList listed;
        QAbstractItemModel& apps = *chooser->list().model();
        for (int row = 0; row < apps.rowCount(); ++row) {
            const QModelIndex index = apps.index(row, 0);
            listed.append(index.data().toString());
            if (names.contains(listed.last()))
                chooser->list().selectionModel()->select(index, QItemSelectionModel::Select);
        }
        EXPECT_EQ(chooser->addButton().text(), "Add");
        EXPECT_EQ(chooser->addButton().isEnabled(), !names.isEmpty());
        if (names.isEmpty())
            chooser->reject();
        else
            chooser->addButton().click();
        // The closed chooser is deleted later, not at once; this runs the deletion so that the
        // next line finds none, and the next call cannot find an old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(privacy.window()->findChild<AppChooser*>(), nullptr);
        return listed;
    }
};

TEST_F(PrivacySectionTest, ChosenApplicationsAreAddedInTheListsOrderAndOnlyTheLastOnesNoteStays)
{
    install(QStringLiteral("org.example.Alpha"), QStringLiteral("Alpha"));
    install(QStringLiteral("org.example.Beta"), QStringLiteral("Beta"));
    install(QStringLiteral("delta"), QStringLiteral("Delta"), false);
    install(QStringLiteral("org.example.Gamma"), QStringLiteral("Gamma"));
    // Recognised but marked NoDisplay, so it must be absent from the chooser's list, while Delta,
    // which is not recognised, is listed.
    install(QStringLiteral("helper"), QStringLiteral("Helper"), true, "NoDisplay=true\n");
    makeModel();
    model->setPrivacyEnabled(true);
    // Beta is stored beforehand and then picked again below: it must appear once and keep its
    // first place, giving Beta, Alpha, Gamma.
    model->addPrivacyApp(entry(QStringLiteral("org.example.Beta")));
    auto window = open();
    PrivacySection& privacy = window->view().privacy();

    raise();
    EXPECT_EQ(choose(privacy, { "Alpha", "Beta", "Gamma" }), (QStringList { "Alpha", "Beta", "Delta", "Gamma" }));
    EXPECT_FALSE(model->foldsRaised());
    EXPECT_EQ(model->settings().privacyApps(),
        (QStringList { "org.example.Beta", "org.example.Alpha", "org.example.Gamma" }));
    EXPECT_FALSE(privacy.note().isVisibleTo(&privacy));
    QStringList names;
    for (const QToolButton* remove : privacy.removeButtons())
        names.append(remove->accessibleName());
    EXPECT_EQ(names, (QStringList { "Remove Beta", "Remove Alpha", "Remove Gamma" }));

    // An entry the model cannot recognise leaves its note, unless a later one replaces it.
    choose(privacy, { "Alpha", "Delta" });
    const QString refused = QStringLiteral("“delta.desktop” has no application ID, so Brimcove cannot recognise it.");
    EXPECT_EQ(model->privacyNote(), refused);
    EXPECT_TRUE(privacy.note().isVisibleTo(&privacy));
    EXPECT_EQ(privacy.note().text(), refused);
    choose(privacy, { "Delta", "Gamma" });
    EXPECT_EQ(model->privacyNote(), std::nullopt);
    EXPECT_EQ(model->settings().privacyApps().size(), 3);

    // Cancelling adds nothing, but the folds went down first all the same.
    raise();
    choose(privacy, {});
    EXPECT_FALSE(model->foldsRaised());
    EXPECT_EQ(model->settings().privacyApps().size(), 3);

    // Privacy off hides the list, the button and the note; the note is kept for when it is on again.
    choose(privacy, { "Delta" });
    privacy.enabled().click();
    EXPECT_FALSE(model->settings().privacyEnabled());
    EXPECT_FALSE(privacy.addApp().isVisibleTo(&privacy));
    EXPECT_FALSE(privacy.note().isVisibleTo(&privacy));
    EXPECT_EQ(model->privacyNote(), refused);
    EXPECT_EQ(model->settings().privacyApps().size(), 3);
    privacy.enabled().click();
    EXPECT_TRUE(privacy.note().isVisibleTo(&privacy));
    EXPECT_EQ(privacy.removeButtons().size(), 3);

    // The blur is stored whatever the switch says, and touches neither the switch nor the list.
    privacy.blur().click();
    EXPECT_TRUE(model->settings().blurFolds());
    EXPECT_TRUE(model->settings().privacyEnabled());
    EXPECT_EQ(model->settings().privacyApps().size(), 3);
}

TEST_F(PrivacySectionTest, RowsShowTheInstalledNameOrTheIdAndRemoveByTheId)
{
    install(QStringLiteral("org.one.Notes"), QStringLiteral("Notes"));
    install(QStringLiteral("org.two.Notes"), QStringLiteral("Notes"));
    makeModel();
    model->setPrivacyEnabled(true);
    for (const QString id : { "org.one.Notes", "org.two.Notes" })
        model->addPrivacyApp(entry(id));
    // No entry is installed for this identifier, so it is written straight to the settings, as if
    // its application had been removed since.
    model->settings().setPrivacyApps(model->settings().privacyApps() + QStringList { QStringLiteral("gone.App") });
    // This file does not exist, so it leaves a note and no row: three rows are expected, not four.
    model->addPrivacyApp(url(dataHome() + QStringLiteral("/nowhere/odd.desktop")));
    ASSERT_TRUE(model->privacyNote());
    auto window = open();
    PrivacySection& privacy = window->view().privacy();

    const QStringList texts = visibleTexts(privacy);
    EXPECT_EQ(texts.count("Notes"), 2);
    EXPECT_TRUE(texts.contains("gone.App"));
    QList<QToolButton*> removes = privacy.removeButtons();
    ASSERT_EQ(removes.size(), 3);
    EXPECT_EQ(removes[0]->accessibleName(), "Remove Notes");
    EXPECT_EQ(removes[0]->toolTip(), "Remove Notes");
    EXPECT_EQ(removes[2]->accessibleName(), "Remove gone.App");
    // Installed applications show their icon; the one no longer installed shows none.
    EXPECT_EQ(removes[0]->parentWidget()->findChildren<QLabel*>().size(), 2);
    EXPECT_EQ(removes[2]->parentWidget()->findChildren<QLabel*>().size(), 1);

    // The keyboard visits the rows between the switch and "Add App…".
    QApplication::setActiveWindow(window.get());
    privacy.enabled().setFocus();
    QTest::keyClick(&privacy.enabled(), Qt::Key_Tab);
    EXPECT_TRUE(removes[0]->hasFocus());
    privacy.addApp().setFocus();
    QTest::keyClick(&privacy.addApp(), Qt::Key_Backtab);
    EXPECT_TRUE(removes[2]->hasFocus());

    // Two rows read "Notes"; the second must take away org.two.Notes and leave org.one.Notes,
    // which a removal by name could not tell apart.
    removes[1]->click();
    EXPECT_EQ(model->settings().privacyApps(), (QStringList { "org.one.Notes", "gone.App" }));
    // The buttons are asked for again because the rows have changed; index 1 is now gone.App.
    privacy.removeButtons()[1]->click();
    EXPECT_EQ(model->settings().privacyApps(), (QStringList { "org.one.Notes" }));
    EXPECT_TRUE(model->privacyNote()) << "removing leaves the note";
    EXPECT_TRUE(privacy.note().isVisibleTo(&privacy));
}

} // namespace

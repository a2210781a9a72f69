/*
 * Drives the delegate's commands as a user would: a test lays out files or folders on the
 * fixture's Desktop, launches, calls a command or emits a click, and presses buttons in the
 * windows that open. The outcome is read from the disk, the model and the windows. Whatever the
 * start itself depends on, such as a model that fails to build, has to be set before the launch.
 * What a command does at once is checked on the next line; queued alerts, deletions and deferred
 * openings are waited for with runUntil.
 */
#include "ShellFixture.h"

#include "App/SettingsStore.h"
#include "Tidy/FileCategory.h"
#include "UI/AlertPresenter.h"
#include "UI/MenuBar/StatusPanel.h"
#include "UI/MenuBar/StatusPopover.h"
#include "UI/Panels/FoldPanel.h"
#include "UI/Settings/SettingsWindow.h"
#include "UI/TidyPreview/TidyPreviewWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Matches the button's whole text and stops at the first match, so nothing of the dialog is
// touched after the click has run its handlers. A missing title records a failure but does not end
// the calling test.
void pressAlert(AlertDialog& dialog, const QString& title)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == title)
            return button->click();
    ADD_FAILURE() << "no button " << title.toStdString();
}

class AppDelegateCommandsTest : public ShellFixture
{
protected:
    // Launches with only the categories in `on` tidied.
    AppDelegate& launchTidying(const QList<FileCategory>& on)
    {
        // The model exists only after the launch, so the categories cannot be chosen earlier.
        launch();
        // Every category is written, on or off, so the outcome does not depend on the defaults:
        // with { images } a PDF on the Desktop stays where it is.
        for (FileCategory category : FileCategories::allCases())
            delegate->model()->setCategory(category, on.contains(category));
        return *delegate;
    }

    // Relies on the headline being the first label findChildren returns; a label placed ahead of
    // it in the window would be read instead. The window must have at least one label.
    static QString headline(const TidyPreviewWindow& window) { return window.findChildren<QLabel*>().first()->text(); }
    static void press(const TidyPreviewWindow& window, const QString& title)
    {
        // The buttons are asked for anew at each press, because one window goes from "Move 2
        // Files" to "Undo Tidy" to "Done".
        for (QPushButton* button : window.buttons())
            if (button->text() == title)
                return button->click();
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    // The queued alert once it shows.
    AlertContent nextAlert()
    {
        // On a timeout the empty content makes the caller's title comparison fail, where a null
        // dialog would crash.
        if (!runUntil([&] { return delegate->alerts()->currentDialog() != nullptr; }))
            return {};
        AlertDialog* dialog = delegate->alerts()->currentDialog();
        // Copied before the dialog is dismissed, so the result does not depend on how long the
        // dialog lives.
        const AlertContent content = dialog->content();
        dialog->reject();
        return content;
    }

    // The name may go deeper than the fold: "Images/photo.png" gives the tidied file inside the
    // fold Images.
    QString foldPath(const QString& name) const { return desktop() + "/Brimcove/" + name; }
};

TEST_F(AppDelegateCommandsTest, TidiesTwoFilesAndUndoesThemInTheWindowTheHookOpens)
{
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // extension alone has to decide the category.
    QFile(desktop() + "/photo.png").open(QIODevice::WriteOnly);
    QFile(desktop() + "/notes.pdf").open(QIODevice::WriteOnly);
    launchTidying({ FileCategory::images, FileCategory::documents });
    // Goes through the model's hook, not the delegate's own method, so the connection between the
    // two is covered as well.
    delegate->model()->showTidyPreview();
    TidyPreviewWindow* window = delegate->tidyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tidy Desktop");
    EXPECT_EQ(headline(*window), "2 Files Will Move");

    // The click moves the files before it returns, which is why headline and disk are checked
    // without waiting.
    press(*window, "Move 2 Files");
    EXPECT_EQ(headline(*window), "Moved 2 Files");
    EXPECT_TRUE(QFile::exists(foldPath("Images/photo.png")));
    EXPECT_TRUE(QFile::exists(foldPath("Documents/notes.pdf")));
    // The panels of the new folds are there at once.
    EXPECT_NE(delegate->panels()->panel("Images"), nullptr);

    press(*window, "Undo Tidy");
    EXPECT_EQ(headline(*window), "Restored 2 Items");
    EXPECT_TRUE(QFile::exists(desktop() + "/photo.png"));
    EXPECT_TRUE(QFile::exists(desktop() + "/notes.pdf"));
    press(*window, "Done");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(AppDelegateCommandsTest, ASecondTidyRequestReplacesTheWindowWithAFreshPlan)
{
    QFile(desktop() + "/a.png").open(QIODevice::WriteOnly);
    launchTidying({ FileCategory::images });
    delegate->showTidyPreview();
    // A QPointer turns null when its window is destroyed, which the last line of this test waits
    // for; a plain pointer could not show that.
    const QPointer<TidyPreviewWindow> first = delegate->tidyWindow();
    EXPECT_EQ(headline(*first), "1 File Will Move");

    // Added after the first plan was made. A window reusing that plan would still say "1 File Will
    // Move".
    QFile(desktop() + "/b.png").open(QIODevice::WriteOnly);
    delegate->showTidyPreview();
    TidyPreviewWindow* second = delegate->tidyWindow();
    ASSERT_NE(second, first.data());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(headline(*second), "2 Files Will Move");
    ASSERT_TRUE(runUntil([&] { return first.isNull(); })) << "the first window goes";
}

TEST_F(AppDelegateCommandsTest, OpenSettingsClosesTheTidyWindowBeforeTheSettingsOpen)
{
    // With every category off the plan is empty, and it is the window in this state that the test
    // expects to offer "Open Settings…".
    launchTidying({});
    delegate->showTidyPreview();
    TidyPreviewWindow* tidy = delegate->tidyWindow();
    ASSERT_EQ(headline(*tidy), "Nothing to Tidy");
    // Tells three outcomes apart: empty if the signal never came, true if the tidy window was
    // still showing, false if it had closed first. Only false passes.
    std::optional<bool> tidyShownWhenSettingsOpened;
    QObject::connect(
        delegate->model(), &AppModel::settingsOpenChanged, [&] { tidyShownWhenSettingsOpened = tidy->isVisible(); });
    press(*tidy, "Open Settings…");
    EXPECT_EQ(tidyShownWhenSettingsOpened, false);
    ASSERT_NE(delegate->settingsWindow(), nullptr);
    EXPECT_TRUE(delegate->settingsWindow()->isVisible());
}

TEST_F(AppDelegateCommandsTest, TheSettingsWindowIsMadeOnceAndItsClosingEndsARecording)
{
    launch();
    AppModel& model = *delegate->model();
    // The launch may read the permissions too, so reads are counted from here: one more for each
    // showing of the window, reads + 1 and then reads + 2.
    const int reads = permissionReads;
    delegate->showSettings();
    SettingsWindow* window = delegate->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Brimcove Settings");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(model.settingsOpen());
    EXPECT_EQ(permissionReads, reads + 1);

    // A recording has to be under way for the close to have one to end.
    model.startRecordingHotKey(HotKeyRole::newFold);
    window->close();
    EXPECT_FALSE(model.settingsOpen());
    EXPECT_EQ(model.recording(), std::nullopt);

    delegate->showSettings();
    // The same pointer again: closing only hides the window, so the delegate keeps one for its
    // whole run.
    EXPECT_EQ(delegate->settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(model.settingsOpen());
    EXPECT_EQ(permissionReads, reads + 2);
}

TEST_F(AppDelegateCommandsTest, CommandsDoNothingWithoutAModel)
{
    // Has to be set before the launch, which then leaves the delegate without a model. Each
    // command below must cope with that null and open nothing.
    modelFailure = PlatformError { ENOENT, QStringLiteral("No Desktop.") };
    launch();
    delegate->showTidyPreview();
    delegate->showSettings();
    delegate->newPortal();
    delegate->saveLayout();
    delegate->undoLastMove();
    delegate->checkForUpdates();
    delegate->installUpdate();
    delegate->windowWillClose();
    EXPECT_EQ(delegate->tidyWindow(), nullptr);
    EXPECT_EQ(delegate->settingsWindow(), nullptr);
    EXPECT_EQ(delegate->portalChooser(), nullptr);
    EXPECT_EQ(delegate->layoutPrompt(), nullptr);
}

TEST_F(AppDelegateCommandsTest, ALayoutIsSavedUnderItsTrimmedNameReplacedByNameAndRestored)
{
    QDir().mkpath(foldPath("Letters"));
    QDir().mkpath(foldPath("Recipes"));
    launch();
    AppModel& model = *delegate->model();
    FoldPanel* letters = delegate->panels()->panel("Letters");
    FoldPanel* recipes = delegate->panels()->panel("Recipes");
    letters->setFrame({ 100, 120, 340, 260 });
    recipes->setFrame({ 500, 120, 300, 200 });

    // The prompt opens at once, after the raised folds have gone back.
    model.raiseFolds();
    // The folds must really be up here, or finding them lowered after saveLayout() would prove
    // nothing.
    ASSERT_TRUE(model.foldsRaised());
    delegate->saveLayout();
    AlertDialog* prompt = delegate->layoutPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_FALSE(model.foldsRaised());
    EXPECT_EQ(prompt->content().title, "Save Layout");
    EXPECT_EQ(prompt->content().detail,
        "Saves where every fold is now, and which are collapsed, so you can put them back later. A layout with the "
        "same name is replaced.");
    EXPECT_EQ(prompt->content().buttons, (QStringList { "Save Layout", "Cancel" }));
    EXPECT_EQ(prompt->content().field, "Layout Name");
    prompt->field()->setText(" \t \n ");
    prompt->reject(); // cancelled: nothing is saved
    EXPECT_TRUE(model.settings().savedLayouts().isEmpty());

    delegate->saveLayout();
    // Blank text trims to nothing, and the layout is then saved under the fallback name "Layout".
    delegate->layoutPrompt()->field()->setText("   ");
    pressAlert(*delegate->layoutPrompt(), "Save Layout");
    ASSERT_EQ(model.settings().savedLayouts().keys(), QStringList { "Layout" });
    const SettingsStore::FoldLayouts saved = model.settings().savedLayouts().value("Layout");
    EXPECT_EQ(saved.value("Letters").frame, (Rect { 100, 120, 340, 260 }));
    EXPECT_EQ(saved.value("Recipes").frame, (Rect { 500, 120, 300, 200 }));

    // The same name replaces; names differing in case do not.
    recipes->setFrame({ 520, 140, 300, 200 });
    // The first pass trims to "Layout" and overwrites that entry, so the frame saved for Recipes
    // goes from x 500 to 520. The second differs in case and becomes an entry of its own, giving
    // two keys.
    for (const QString typed : { "  Layout ", "layout" }) {
        delegate->saveLayout();
        delegate->layoutPrompt()->field()->setText(typed);
        pressAlert(*delegate->layoutPrompt(), "Save Layout");
    }
    EXPECT_EQ(model.settings().savedLayouts().keys(), (QStringList { "Layout", "layout" }));
    EXPECT_EQ(model.settings().savedLayouts().value("Layout").value("Recipes").frame, (Rect { 520, 140, 300, 200 }));

    // Both panels are moved away first, so that finding them back at the saved frames can only
    // come from the restore.
    letters->setFrame({ 10, 700, 340, 260 });
    recipes->setFrame({ 900, 700, 300, 200 });
    delegate->restoreLayout("Layout");
    EXPECT_EQ(letters->frame(), (Rect { 100, 120, 340, 260 }));
    EXPECT_EQ(recipes->frame(), (Rect { 520, 140, 300, 200 }));
    // An unknown name changes nothing: Letters keeps the frame just restored.
    delegate->restoreLayout("Gone");
    EXPECT_EQ(letters->frame(), (Rect { 100, 120, 340, 260 }));
}

TEST_F(AppDelegateCommandsTest, APortalIsChosenInTheToolkitsChooserAndAFolderShownTwiceIsRefused)
{
    QDir().mkpath(home() + "/Projects");
    QDir().mkpath(foldPath("Letters"));
    launch();
    AppModel& model = *delegate->model();
    model.raiseFolds();
    delegate->newPortal();
    QFileDialog* chooser = delegate->portalChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible()) << "opens at once";
    EXPECT_FALSE(model.foldsRaised());
    EXPECT_EQ(chooser->labelText(QFileDialog::Accept), "Show as Portal");
    chooser->reject();
    // Only Letters: a cancelled chooser adds no fold.
    EXPECT_EQ(model.folds().size(), 1);

    // Both rounds choose the same folder. The first adds the portal, making two folds; the second
    // is refused, so the count stays at two and an alert is queued.
    for (int round = 0; round < 2; ++round) {
        delegate->newPortal();
        delegate->portalChooser()->selectFile(home() + "/Projects");
        // QFileDialog narrows accept() to protected, while QDialog has it public. The cast only
        // gets past the access check; the call is virtual and still runs the chooser's own
        // accept().
        static_cast<QDialog*>(delegate->portalChooser())->accept();
    }
    ASSERT_EQ(model.folds().size(), 2);
    EXPECT_EQ(model.folds()[1].name, "Projects");
    EXPECT_TRUE(model.folds()[1].portalID.has_value());
    const AlertContent refused = nextAlert();
    EXPECT_EQ(refused.title, "The Portal Was Not Created");
    EXPECT_EQ(refused.detail, "That folder is already shown by the portal “Projects”.");
}

TEST_F(AppDelegateCommandsTest, AnUndoWithADetailIsAnAlertWithoutOneAFlash)
{
    QFile(desktop() + "/photo.png").open(QIODevice::WriteOnly);
    launchTidying({ FileCategory::images });
    AppModel& model = *delegate->model();
    // Choosing categories has moved nothing yet, so there is nothing to undo although photo.png
    // lies on the Desktop.
    delegate->undoLastMove();
    EXPECT_EQ(announced, QStringList { "Nothing to Restore" });

    const auto plan = model.tidyPlan();
    ASSERT_TRUE(plan.has_value());
    ASSERT_TRUE(model.runTidy(*plan).has_value());
    delegate->undoLastMove();
    EXPECT_EQ(announced, (QStringList { "Nothing to Restore", "Restored 1 Item" }));
    EXPECT_TRUE(QFile::exists(desktop() + "/photo.png"));

    // Undoing while automatic tidying is on turns it off, and says so.
    ASSERT_TRUE(model.runTidy(*model.tidyPlan()).has_value());
    // Turned on only after the plan has run, so there is a finished move of one file for the undo
    // to take back.
    model.setContinuousTidy(true);
    delegate->undoLastMove();
    const AlertContent shown = nextAlert();
    EXPECT_EQ(shown.title, "Restored 1 Item");
    EXPECT_TRUE(shown.detail.startsWith("Automatic tidying was turned off.")) << shown.detail.toStdString();
    // Still the two earlier flashes: a result with a detail goes to the alert and is not flashed
    // as well.
    EXPECT_EQ(announced.size(), 2);
}

TEST_F(AppDelegateCommandsTest, TheStatusItemsPanelOpensTheSettingsOnceItHasClosed)
{
    launch();
    // Emitting the signal stands in for a click on the icon, so no system tray is needed.
    Q_EMIT delegate->statusItem()->clicked();
    StatusPanel* panel = delegate->popover()->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    QPushButton* settings = nullptr;
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == "Settings…")
            settings = button;
    ASSERT_NE(settings, nullptr);

    settings->click();
    EXPECT_FALSE(panel->isVisible());
    // Checked before the event loop turns again: the click closes the panel at once and leaves
    // opening the settings for later.
    EXPECT_EQ(delegate->settingsWindow(), nullptr) << "not before the panel has gone";
    ASSERT_TRUE(runUntil([&] { return delegate->settingsWindow() != nullptr; }));
    EXPECT_TRUE(delegate->settingsWindow()->isVisible());
}

} // namespace

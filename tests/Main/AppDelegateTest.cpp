/*
 * Checks what the delegate does around the model's life: it puts back settings an earlier run left
 * changed, builds the model or reports that it cannot, connects the model's hooks to panels,
 * alerts and the status item, and restores the settings on termination or a stop signal. Fixture
 * members such as desktopIcons, modelFailure and currentDesktop are inputs, set before launch();
 * announced, exits, terminations and launched record what came out. Alerts are queued and need the
 * event loop, so tests wait for them with runUntil. The last test uses no fixture and tries the
 * close-window key alone.
 */
#include "ShellFixture.h"

#include "App/SettingsStore.h"
#include "Base/Words.h"
#include "Desktop/SystemIconSetting.h"
#include "Platform/InputTime.h"
#include "UI/AlertPresenter.h"
#include "UI/CloseWindowKey.h"
#include "UI/Panels/FoldPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

using AppDelegateTest = ShellFixture;

// Presses a dialog's button by its title.
void press(AlertDialog& dialog, const QString& title)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == title)
            button->click();
}

TEST_F(AppDelegateTest, ConstructionTouchesNoSetting)
{
    desktopIcons = true;
    // A stored prior value is what a launch acts on. Had the constructor restored it, "unset"
    // would have cleared desktopIcons and the next check would fail.
    defaults->set("iconVisibility.priorValue", QStringLiteral("unset"));
    makeDelegate();
    EXPECT_EQ(desktopIcons, true);
    EXPECT_EQ(delegate->model(), nullptr);
    EXPECT_EQ(delegate->statusItem(), nullptr);
}

TEST_F(AppDelegateTest, LaunchRestoresWhatAnEarlierRunHidBeforeBuildingTheModel)
{
    // An earlier run hid the icons and widgets and was killed before it put them back.
    desktopIcons = true;
    // The two prior values cover both ways back: "false" is written back as the value false, while
    // "unset" removes the setting, so that reading it gives nullopt.
    defaults->set("iconVisibility.priorValue", QStringLiteral("false"));
    SystemIconSetting::widgets().write(true);
    defaults->set("widgetVisibility.priorValue", QStringLiteral("unset"));

    launch();
    // Holds the icon setting as it was at the moment the model was built. False there, and not the
    // true set above, shows that the restore came first.
    ASSERT_TRUE(iconsWhenModelBuilt.has_value());
    EXPECT_EQ(*iconsWhenModelBuilt, false);
    EXPECT_EQ(desktopIcons, false);
    EXPECT_FALSE(defaults->contains("iconVisibility.priorValue"));
    EXPECT_EQ(SystemIconSetting::widgets().read(), std::nullopt);
    EXPECT_FALSE(defaults->contains("widgetVisibility.priorValue"));

    ASSERT_NE(delegate->model(), nullptr);
    EXPECT_EQ(AppModel::shared(), delegate->model());
    ASSERT_NE(delegate->statusItem(), nullptr);
    // The first argument stands for problems that need attention, the second for hidden desktop
    // icons; a fresh start has neither.
    EXPECT_EQ(delegate->statusItem()->state(), StatusIconState::of(false, false));
    // The model started: it listed the Desktop's folds root.
    EXPECT_TRUE(delegate->model()->problems().isEmpty());
}

TEST_F(AppDelegateTest, AModelThatCannotBeBuiltShowsTheFailureAndTerminatesOnceDismissed)
{
    desktopIcons = true;
    defaults->set("iconVisibility.priorValue", QStringLiteral("unset"));
    // Makes building the model fail with this message. The icons are left hidden by an earlier run
    // as well, to show that the restore does not depend on the model.
    modelFailure = PlatformError { ENOENT, QStringLiteral("The Desktop folder could not be found.") };

    launch();
    // The icons came back even though nothing else could start.
    EXPECT_EQ(desktopIcons, std::nullopt);
    AlertDialog* dialog = delegate->startFailure();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible()) << "shown at once, not queued";
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(
        dialog->content(), AlertContent::message("Brimcove Cannot Start", "The Desktop folder could not be found."));
    // Nothing of a half-finished start may remain: no model, no status item and no shared model.
    EXPECT_EQ(delegate->model(), nullptr);
    EXPECT_EQ(delegate->statusItem(), nullptr);
    EXPECT_EQ(AppModel::shared(), nullptr);
    EXPECT_TRUE(log->errors().join('\n').contains("Brimcove Cannot Start: The Desktop folder could not be found."));

    // Still zero while the dialog is open. The app ends only when the user has dismissed the
    // failure.
    EXPECT_EQ(terminations, 0);
    press(*dialog, "OK");
    EXPECT_EQ(terminations, 1);
    // Quitting then runs the normal termination, which has no model to lower folds of.
    delegate->willTerminate();
    // The exit hook belongs to the stop signals; the normal termination restores and returns
    // without calling it.
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(AppDelegateTest, EachStopSignalRestoresIconsAndWidgetsAndExitsWithZero)
{
    // Three signals, each with a model and without one, make six launches in one test, so the icon
    // setting, exits and modelFailure are set afresh in every pass.
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        for (const bool modelBuilds : { true, false }) {
            SCOPED_TRACE(testing::Message() << "signal " << signalNumber << (modelBuilds ? "" : ", start failed"));
            desktopIcons = false;
            exits.clear();
            modelFailure
                = modelBuilds ? std::nullopt : std::optional(PlatformError { ENOENT, QStringLiteral("No Desktop.") });
            launch();
            // Hidden through the delegate's own objects and not through the model, because half of
            // the passes have no model.
            delegate->icons().setHidden(true);
            delegate->widgets().setHidden(true);
            ASSERT_EQ(desktopIcons, true);

            ASSERT_EQ(::raise(signalNumber), 0);
            // raise() returns only after the handler has run. Nothing has exited yet, since a
            // handler may call only async-signal-safe functions; restoring and exiting wait for
            // the event loop.
            EXPECT_TRUE(exits.isEmpty()) << "restored inside the signal handler";
            ASSERT_TRUE(runUntil([&] { return !exits.isEmpty(); }));
            EXPECT_EQ(exits, QList<int> { 0 });
            // Back to the false set at the top of the pass, not merely unset, while the widget
            // setting below had no value before and ends without one.
            EXPECT_EQ(desktopIcons, false);
            EXPECT_FALSE(defaults->contains("iconVisibility.priorValue"));
            EXPECT_EQ(SystemIconSetting::widgets().read(), std::nullopt);
            EXPECT_FALSE(defaults->contains("stageManagerWidgetVisibility.priorValue"));
        }
    }
}

TEST_F(AppDelegateTest, NormalTerminationRestoresWhatThisRunHid)
{
    // No value at all is a state of its own: after hiding has written true, termination must
    // remove the setting and not leave false behind.
    desktopIcons = std::nullopt;
    launch();
    delegate->icons().setHidden(true);
    ASSERT_EQ(desktopIcons, true);
    delegate->willTerminate();
    EXPECT_EQ(desktopIcons, std::nullopt);
    EXPECT_FALSE(defaults->contains("iconVisibility.priorValue"));
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(AppDelegateTest, MessagesAndQuestionsOfTheModelAreQueuedAndAnswered)
{
    launch();
    AppModel& model = *delegate->model();
    model.showMessage("Some Items Need Attention", "“a.txt” is in use.");
    EXPECT_EQ(delegate->alerts()->currentDialog(), nullptr) << "shown at once";
    ASSERT_TRUE(runUntil([&] { return delegate->alerts()->currentDialog() != nullptr; }));
    EXPECT_EQ(delegate->alerts()->currentDialog()->content(),
        AlertContent::message("Some Items Need Attention", "“a.txt” is in use."));
    // Dismissed so that the queue can go on to the question asked next.
    press(*delegate->alerts()->currentDialog(), "OK");

    std::optional<int> answer;
    model.ask("Replace?", "Detail", { "Replace", "Keep Both", "Cancel" }, [&](int index) { answer = index; });
    // Waits for the title and not just for a dialog, so the message dismissed above cannot be
    // taken for the question.
    ASSERT_TRUE(runUntil([&] {
        AlertDialog* dialog = delegate->alerts()->currentDialog();
        return dialog && dialog->content().title == "Replace?";
    }));
    press(*delegate->alerts()->currentDialog(), "Keep Both");
    // The answer is the button's position in the list given: "Keep Both" is second of three, hence
    // 1.
    EXPECT_EQ(answer, 1);
}

TEST_F(AppDelegateTest, AQuestionLeftWhenTheDelegateIsGoneIsNeverAnswered)
{
    launch();
    // The model outlives the delegate here only to ask after it; its hooks hold the delegate weakly.
    auto hook = delegate->model()->ask;
    bool answered = false;
    hook("Before", "", { "A", "B" }, [&](int) { answered = true; });
    // One question is waiting at this point and one comes afterwards. The hook is a copy, so
    // calling it stays valid although the delegate is gone.
    delegate.reset();
    hook("After", "", { "A", "B" }, [&](int) { answered = true; });
    // There is no event to wait for when nothing should happen, so the loop is turned twenty times
    // to give a queued question the chance to show.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST_F(AppDelegateTest, ANewFoldOpensItsNameInItsPanelAndIsOnlyFlashedWhileTheFoldsAreHidden)
{
    launch();
    // With the folds hidden there is no panel in which a name could be edited, so the new fold is
    // announced instead.
    delegate->model()->toggleFoldsHidden();
    ASSERT_FALSE(delegate->model()->presentation().visible);
    delegate->model()->newFold();
    EXPECT_TRUE(QFileInfo(desktop() + "/Brimcove/Untitled Fold").isDir());
    EXPECT_EQ(announced, QStringList { "Created “Untitled Fold”" });
    EXPECT_EQ(delegate->statusItem()->toolTip(), "Created “Untitled Fold”");
    // The flash runs on the fixture's clock. Moving it on by the full duration ends the flash
    // without any real waiting.
    flashClock.advance(statusFlashDuration);
    EXPECT_EQ(delegate->statusItem()->toolTip(), "Brimcove");

    delegate->model()->toggleFoldsHidden();
    // "Untitled Fold" exists from the first half, so this one becomes "Untitled Fold 2" and, with
    // the folds showing, opens for renaming with its name as the draft.
    delegate->model()->newFold();
    EXPECT_TRUE(QFileInfo(desktop() + "/Brimcove/Untitled Fold 2").isDir());
    EXPECT_EQ(announced.size(), 1) << "no flash while the folds show";
    FoldPanel* panel = delegate->panels()->panel(QStringLiteral("Untitled Fold 2"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->state().renaming(), FoldBrowseState::RenameTarget::fold());
    EXPECT_EQ(panel->state().draft(), "Untitled Fold 2");
}

TEST_F(AppDelegateTest, TheFoldPanelsFollowTheModelAndAnswerItsHooks)
{
    // The folder inside Letters shows after the rename that the fold was moved with its contents
    // and not made anew.
    QDir().mkpath(desktop() + "/Brimcove/Letters/2024");
    QDir().mkpath(desktop() + "/Brimcove/Recipes");
    launch();
    FoldPanelController* panels = delegate->panels();
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(panels->panelsInFoldOrder().size(), 2);
    for (FoldPanel* panel : panels->panelsInFoldOrder())
        EXPECT_TRUE(panel->isVisible());

    delegate->model()->focusFold(QStringLiteral("Recipes"));
    // Stops the test here if no window was given the keyboard, because back() on an empty record
    // is undefined.
    ASSERT_FALSE(windows.record->keyed.empty());
    EXPECT_EQ(windows.record->keyed.back().first, panels->panel(QStringLiteral("Recipes"))->windowHandle());

    delegate->model()->toggleAllCollapsed();
    EXPECT_TRUE(delegate->model()->anyFoldCollapsed());
    delegate->model()->toggleAllCollapsed();
    EXPECT_FALSE(delegate->model()->anyFoldCollapsed());

    // A rename still open when the folds go down is committed first.
    delegate->model()->raiseFolds();
    ASSERT_TRUE(delegate->model()->foldsRaised());
    FoldPanel* letters = panels->panel(QStringLiteral("Letters"));
    // The draft and the rename state are set directly, as if the user had typed "Mail" and not yet
    // pressed Return.
    letters->state().setDraft(QStringLiteral("Mail"));
    letters->state().setRenaming(FoldBrowseState::RenameTarget::fold());
    delegate->model()->lowerFolds();
    EXPECT_TRUE(QFileInfo(desktop() + "/Brimcove/Mail/2024").isDir());
    EXPECT_NE(panels->panel(QStringLiteral("Mail")), nullptr);

    delegate->model()->alignFolds();
    // Two entries, for Mail and Recipes, which are the folds left after the rename.
    EXPECT_EQ(delegate->model()->settings().layouts().size(), 2) << "aligning stores every frame";

    // Deleted behind the model's back; the refresh has to notice and take the panel away, leaving
    // only Mail's.
    QDir(desktop() + "/Brimcove/Recipes").removeRecursively();
    delegate->model()->refresh();
    EXPECT_EQ(panels->panelsInFoldOrder().size(), 1);
}

TEST_F(AppDelegateTest, OtherProgramsReadTheFoldsAgainOnlyWhenTheirIdentifiersOrTheirOrderChange)
{
    QDir().mkpath(home() + "/Shelf");
    launch();
    AppModel& model = *delegate->model();
    // Looks the fold up when called, since the list changes from step to step, and returns a copy
    // that stays valid while the rename alters the list. The identifier must be present, as the
    // result is dereferenced unchecked.
    const auto fold = [&](const QString& id) {
        const auto& folds = model.folds();
        return *std::ranges::find_if(folds, [&](const Fold& f) { return f.id() == id; });
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        // The running total since the launch, not the number for this step alone.
        int refreshes;
    };
    // Order matters, as each step builds on the one before. Work gives 1; Archive sorts ahead of
    // it, 2; as Zebra it moves behind, 3; the portal makes 4. Renaming the portal changes neither
    // identifier nor order, so the total stays at 4 until the removal makes it 5.
    const std::vector<Step> steps {
        { "a start without folds", [] {}, 0 },
        { "the first fold", [&] { ASSERT_TRUE(model.createFold(QStringLiteral("Work"))); }, 1 },
        { "a refresh that changes nothing", [&] { model.refresh(); }, 1 },
        { "raising the folds", [&] { model.raiseFolds(); }, 1 },
        { "a fold before it", [&] { ASSERT_TRUE(model.createFold(QStringLiteral("Archive"))); }, 2 },
        { "a rename that moves it after", [&] { model.renameFold(fold("Archive"), QStringLiteral("Zebra")); }, 3 },
        { "a portal", [&] { ASSERT_TRUE(model.addPortal(QUrl::fromLocalFile(home() + "/Shelf"))); }, 4 },
        { "a renamed portal keeps its identifier",
            [&] { model.renameFold(model.folds().last(), QStringLiteral("Attic")); }, 4 },
        { "a removed portal", [&] { model.removePortal(model.folds().last()); }, 5 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(shortcutRefreshes, step.refreshes);
    }
}

TEST_F(AppDelegateTest, SettingsPagesOpenTheDesktopsOwnSettingsElseFlashWhatToDo)
{
    currentDesktop = QStringLiteral("GNOME");
    launch();
    delegate->openSystemSettings(SystemSettingsPage::accessibility);
    EXPECT_EQ(launched, (QList<QStringList> { { "gnome-control-center", "universal-access" } }));
    EXPECT_TRUE(announced.isEmpty());

    launchSucceeds = false; // the settings application is not installed
    delegate->openSystemSettings(SystemSettingsPage::accessibility);
    delegate->openFilesPrivacy();
    // One start that worked and one that failed: an attempt is recorded either way, and
    // openFilesPrivacy() adds none.
    EXPECT_EQ(launched.size(), 2) << "file access has no settings page to open";
    EXPECT_EQ(announced, (QStringList { Words::accessibilityHint, Words::filesAccessHint }));
}

TEST_F(AppDelegateTest, AWindowBroughtToFrontComesUpCentredAndActive)
{
    launch();
    QWidget window;
    window.resize(300, 200);
    delegate->bringToFront(&window);
    EXPECT_TRUE(window.isVisible());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Within the frame's margins, which the platform adds once the window shows.
    EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 20);
    // The window system grants activation in its own time, so this is waited for.
    EXPECT_TRUE(runUntil([&] { return window.isActiveWindow(); }));

    // A window already on screen stays where it is.
    window.move(10, 10);
    delegate->bringToFront(&window);
    EXPECT_EQ(window.pos(), QPoint(10, 10));
    // Without a time from another program, bringToFront() leaves no entry in the keyboard record;
    // only the loop below produces one.
    EXPECT_TRUE(windows.record->keyed.empty());

    // Brought forward for another program's action, a window takes the keyboard as of the time the
    // user asked for it, once it is on screen.
    for (const bool shown : { true, false }) {
        SCOPED_TRACE(shown ? "on screen" : "not yet shown");
        windows.record->keyed.clear();
        if (!shown)
            window.hide();
        // Sets 4242 as the current input time until the end of the pass. bringToFront() has to
        // pick it up, and the same number must arrive with the window.
        const InputTime::Scope launcher(4242);
        delegate->bringToFront(&window);
        // A window that was hidden gets the keyboard only once it is up, so the record is filled
        // later.
        ASSERT_TRUE(runUntil([&] { return !windows.record->keyed.empty(); }));
        EXPECT_EQ(windows.record->keyed.back().first, window.windowHandle());
        EXPECT_EQ(windows.record->keyed.back().second, 4242u);
    }
}

TEST_F(AppDelegateTest, ANewFoldThatCannotBeCreatedIsReported)
{
    // The folds root is a file, so no fold can be made in it.
    QFile blocker(desktop() + "/Brimcove");
    // An empty file occupies the name the folds root needs, which makes creating a folder beneath
    // it fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    launch();
    delegate->model()->newFold();
    EXPECT_TRUE(announced.isEmpty());
    ASSERT_TRUE(runUntil([&] { return delegate->alerts()->currentDialog() != nullptr; }));
    // A reference is enough here, because the dialog stays open until the test ends.
    const AlertContent& shown = delegate->alerts()->currentDialog()->content();
    EXPECT_EQ(shown.title, "The Fold Was Not Created");
    EXPECT_FALSE(shown.detail.isEmpty());
}

TEST_F(AppDelegateTest, TheStatusIconFollowsTheModelsProblems)
{
    // Accessing the Desktop is refused with EACCES, which gives the model a problem to report from
    // the start.
    refusals.insert(QDir::cleanPath(desktop()), EACCES);
    iconHidingLimit = QStringLiteral("Hiding the icons is only recorded here.");
    launch();
    const QStringList problems = delegate->model()->problems();
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_EQ(delegate->statusItem()->state(), StatusIconState::of(true, false));
    // What needs attention comes first, in the model's words; the note about the icons last.
    EXPECT_EQ(delegate->statusItem()->toolTip(),
        "Brimcove, needs attention\n" + problems.join(u'\n') + "\nHiding the icons is only recorded here.");

    refusals.clear();
    // The problems go only when the model looks again. The note about the icons is no problem, so
    // it stays while the "needs attention" line disappears.
    delegate->model()->refresh();
    EXPECT_EQ(delegate->statusItem()->state(), StatusIconState::of(false, false));
    EXPECT_EQ(delegate->statusItem()->toolTip(), "Brimcove\nHiding the icons is only recorded here.");
}

TEST_F(AppDelegateTest, ADesktopWhereHidingChangesNothingSaysSoInTheStatusItem)
{
    iconHidingLimit = QStringLiteral("Hiding the icons is only recorded here.");
    launch();
    // The first line is the plain name without "needs attention": the limit alone does not count
    // as a problem.
    EXPECT_EQ(delegate->statusItem()->toolTip(), "Brimcove\nHiding the icons is only recorded here.");
}

TEST_F(AppDelegateTest, TheStatusIconShowsHiddenIconsAfterTheHotKeyHidesThem)
{
    launch();
    // Asserted because the next line calls the handler: value() gives an empty function for a
    // missing key, and calling that throws.
    ASSERT_TRUE(hotKeys.contains(1)) << "the hide-icons key is registered at start";
    hotKeys.value(1)();
    EXPECT_EQ(desktopIcons, true);
    EXPECT_EQ(delegate->statusItem()->state(), StatusIconState::of(false, true));
    EXPECT_EQ(delegate->statusItem()->toolTip(), "Brimcove, desktop icons hidden");
    // The same key switches back, so a second press shows the icons again.
    hotKeys.value(1)();
    EXPECT_EQ(delegate->statusItem()->state(), StatusIconState::of(false, false));
}

TEST_F(AppDelegateTest, BecomingActiveReadsThePermissionsAgainOnceThereIsAModel)
{
    // The first launch has no model and so no permissions to read. The second, after the reset,
    // shows that the same signal then does cause a read.
    modelFailure = PlatformError { ENOENT, QStringLiteral("No Desktop.") };
    launch();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(permissionReads, 0);

    modelFailure.reset();
    launch();
    // The launch may read the permissions itself, so only the change from here on counts.
    const int atStart = permissionReads;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(permissionReads, atStart);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_GT(permissionReads, atStart);
}

TEST_F(AppDelegateTest, AClickOnTheStatusItemBringsTheModelUpToDate)
{
    launch();
    ASSERT_TRUE(delegate->model()->folds().isEmpty());
    // Made after the launch, so the model does not know it yet. The test does not turn the event
    // loop before checking, so the click itself has to bring the fold in.
    QDir().mkpath(desktop() + "/Brimcove/Letters");
    Q_EMIT delegate->statusItem()->clicked();
    ASSERT_EQ(delegate->model()->folds().size(), 1);
    EXPECT_EQ(delegate->model()->folds()[0].name, "Letters");
}

TEST_F(AppDelegateTest, WhileRecordingAShortcutTheRecorderTakesKeyPressesFirst)
{
    launch();
    QWidget window;
    window.show();
    delegate->model()->startRecordingHotKey(HotKeyRole::raiseFolds);
    // Ctrl+Shift+R: Ctrl or Super is all a shortcut needs.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&window, &press);
    EXPECT_FALSE(delegate->model()->recording().has_value());
    // Ctrl+Shift+R is kept as code 15 with the modifiers 0x1000 | 0x200, that is 0x1200.
    EXPECT_EQ(delegate->model()->combo(HotKeyRole::raiseFolds), (HotKeyCombo { 15, 0x1000 | 0x200 }));

    // Ctrl+T would be a valid shortcut too, so an unchanged combination shows that the recorder
    // has stopped listening, not that it turned the keys down.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
    QApplication::sendEvent(&window, &again);
    EXPECT_EQ(delegate->model()->combo(HotKeyRole::raiseFolds), (HotKeyCombo { 15, 0x1000 | 0x200 }))
        << "once recording ended, keys reach the window again";
}

TEST(CloseWindowKeyTest, ClosesOnlyWindowsWithACloseButton)
{
    CloseWindowKey key;
    QWidget window;
    QDialog dialog;
    QWidget panel(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // The cast gives all three pointers one type, which the braced list needs. The widgets are an
    // ordinary window, a dialog and a frameless window; only the first may close.
    for (QWidget* widget : { &window, static_cast<QWidget*>(&dialog), &panel }) {
        widget->show();
        // Ctrl+Q goes first as a counter-check: another key with the same modifier must close
        // nothing.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
        QApplication::sendEvent(widget, &other);
        EXPECT_TRUE(widget->isVisible());
        QKeyEvent close(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
        QApplication::sendEvent(widget, &close);
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(panel.isVisible());
}

} // namespace

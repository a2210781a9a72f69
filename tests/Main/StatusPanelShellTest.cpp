/*
 * Drives the status item's panel through a launched delegate: a click, a panel action or a key
 * goes in, and the effect is read from the model, the fixture's records or the delegate's windows.
 * Some actions work inside the call and leave the panel open. The others close it and do their
 * work from a posted event, which nextPass() delivers. A click soon after closing does not reopen
 * the panel, so tests move flashClock before they open it again by click.
 */
#include "ShellFixture.h"

#include "App/SettingsStore.h"
#include "Desktop/SystemIconSetting.h"
#include "MenuBar/PopupPlacement.h"
#include "UI/MenuBar/StatusPanel.h"
#include "UI/MenuBar/StatusPopover.h"
#include "UI/MenuBar/SwitchTile.h"
#include "UI/Panels/FoldPanel.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

class StatusPanelShellTest : public ShellFixture
{
protected:
    // Null while there is no popover, which lets shown() answer false instead of failing. The menu
    // helpers below do not check it and need an existing panel.
    StatusPanel* panel() const { return delegate->popover() ? delegate->popover()->panel() : nullptr; }
    bool shown() const { return panel() && panel()->isVisible(); }

    // Opens the panel as a click on the status item does.
    void openPanel()
    {
        // The assertion below ends only this helper when it fails; the calling test carries on.
        Q_EMIT delegate->statusItem()->clicked();
        ASSERT_TRUE(shown());
    }

    // Delivers what is already posted, without running an event loop or waiting for timers.
    static void nextPass() { QCoreApplication::sendPostedEvents(); }

    // The entries of a submenu of the fold menu as it is when the menu opens; empty without it.
    QStringList submenu(const QString& title) const
    {
        // Emitted by hand, so the menu can bring its entries up to date without being put on the
        // screen.
        Q_EMIT panel()->foldMenu()->aboutToShow();
        for (QAction* action : panel()->foldMenu()->actions())
            if (action->menu() && action->text() == title) {
                QStringList names;
                for (QAction* entry : action->menu()->actions())
                    names << entry->text();
                return names;
            }
        // An empty list can mean a missing submenu or one without entries; callers can't tell the
        // two apart.
        return {};
    }

    // Compares the raw action text, in which a literal ampersand is doubled. A miss is recorded as
    // a test failure and gives null, so the test goes on with a null pointer unless it checks.
    QAction* entry(const QString& under, const QString& text) const
    {
        Q_EMIT panel()->foldMenu()->aboutToShow();
        for (QAction* action : panel()->foldMenu()->actions())
            if (action->menu() && action->text() == under)
                for (QAction* candidate : action->menu()->actions())
                    if (candidate->text() == text)
                        return candidate;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
};

TEST_F(StatusPanelShellTest, TheTogglesDeletingALayoutAndQuittingActAtOnceAndLeaveThePanelOpen)
{
    // One fold has to exist for toggleAllCollapsed to have something to collapse.
    QDir().mkpath(desktop() + "/Brimcove/Letters");
    desktopIcons = false;
    launch();
    AppModel& model = *delegate->model();
    // Two layouts, so deleting Desk must leave exactly Home and not merely an empty list.
    model.settings().setSavedLayouts({ { "Desk", {} }, { "Home", {} } });
    openPanel();
    const StatusPanelActions actions = delegate->panelActions();

    const struct {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done;
    } cases[] = {
        { "toggleIcons", actions.toggleIcons, [&] { return desktopIcons == true; } },
        { "toggleWidgets", actions.toggleWidgets, [] { return SystemIconSetting::widgets().read() == true; } },
        { "toggleFoldsHidden", actions.toggleFoldsHidden, [&] { return model.foldsHidden(); } },
        { "toggleAllCollapsed", actions.toggleAllCollapsed, [&] { return model.anyFoldCollapsed(); } },
        { "deleteLayout", [&] { actions.deleteLayout("Desk"); },
            [&] { return model.settings().savedLayouts().keys() == QStringList { "Home" }; } },
        { "quit", actions.quit, [&] { return terminations == 1; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The effect must be absent beforehand, or the check after the call would prove nothing.
        // No nextPass() runs in this loop, so an action that posted its work would fail here.
        ASSERT_FALSE(c.done());
        c.act();
        EXPECT_TRUE(c.done()) << "acted inside the call";
        EXPECT_TRUE(shown());
    }
    // The panel shows the new states at once.
    QStringList tiles;
    // The accessible name joins a tile's title and its state. Raising was not among the cases, so
    // the last tile still shows its starting state.
    for (const SwitchTile* tile : panel()->findChildren<SwitchTile*>())
        tiles << tile->accessibleName();
    EXPECT_EQ(
        tiles, (QStringList { "Icons, Hidden", "Widgets, Hidden", "Folds, Hidden", "Bring Forward, On Desktop" }));
}

TEST_F(StatusPanelShellTest, EveryOtherActionClosesThePanelFirstAndActsOnTheNextPass)
{
    // With these two folds, the one that the newFold case adds makes three, the number of layouts
    // the cleanUp case waits for.
    QDir().mkpath(desktop() + "/Brimcove/Letters");
    QDir().mkpath(desktop() + "/Brimcove/Recipes");
    launch();
    AppModel& model = *delegate->model();
    model.settings().setSavedLayouts(
        { { "Desk", { { "Letters", FoldLayout::make({ 300, 200, 340, 260 }, false) } } } });
    // Taken once, before the panel is first opened, and used through all the openings and closings
    // below.
    const StatusPanelActions actions = delegate->panelActions();
    // The panel's view takes a focus request as soon as it is made: what shows is the key panel.
    const auto keyed = [&](const QString& foldId) {
        // Only the latest request counts, so a window that took the keyboard earlier does not
        // satisfy this.
        return !windows.record->keyed.empty()
            && windows.record->keyed.back().first == delegate->panels()->panel(foldId)->windowHandle();
    };

    // The cases share one delegate and build on each other, so their order matters: cleanUp needs
    // the folder left by newFold, and restoreLayout must find Letters at a frame other than the
    // saved one.
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done; // absent: nothing to see
    } cases[] = {
        { "toggleRaised", actions.toggleRaised, [&] { return model.foldsRaised(); } },
        { "focusFold", [&] { actions.focusFold("Recipes"); }, [&] { return keyed(QStringLiteral("Recipes")); } },
        { "newFold", actions.newFold, [&] { return QFileInfo(desktop() + "/Brimcove/Untitled Fold").isDir(); } },
        { "newPortal", actions.newPortal, [&] { return delegate->portalChooser() != nullptr; } },
        { "cleanUp", actions.cleanUp, [&] { return model.settings().layouts().size() == 3; } },
        { "saveLayout", actions.saveLayout, [&] { return delegate->layoutPrompt() != nullptr; } },
        { "restoreLayout", [&] { actions.restoreLayout("Desk"); },
            [&] {
                return model.settings().layouts().value("Letters").frame == Rect { 300, 200, 340, 260 };
            } },
        { "tidy", actions.tidy, [&] { return delegate->tidyWindow() != nullptr; } },
        { "undo", actions.undo, [&] { return announced.contains("Nothing to Restore"); } },
        { "openPrivacySettings", actions.openPrivacySettings,
            [&] { return announced.contains(systemSettingsHint(SystemSettingsPage::filesAndFolders)); } },
        // Without an updater, as here, the update commands do nothing.
        { "checkForUpdates", actions.checkForUpdates, {} },
        { "installUpdate", actions.installUpdate, {} },
        { "settings", actions.settings, [&] { return delegate->settingsWindow() != nullptr; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // toggleRaised leaves the folds raised; lowering them gives each round the same start.
        model.lowerFolds();
        // The previous case closed the panel. Without this step the click in openPanel() would
        // come too soon after that and be ignored.
        flashClock.advance(1s);
        openPanel();
        // An empty function counts as false, so the update commands are checked only for closing
        // the panel.
        if (c.done) {
            ASSERT_FALSE(c.done());
        }
        c.act();
        EXPECT_FALSE(shown()) << "closed at once";
        if (c.done) {
            // Still undone here and done after one pass: this shows that the work was posted and
            // not run inside the call.
            EXPECT_FALSE(c.done()) << "acted inside the call";
            nextPass();
            EXPECT_TRUE(c.done());
        }
        // Also runs for cases without a check, so nothing they posted is left over for the next
        // round.
        nextPass();
    }
}

TEST_F(StatusPanelShellTest, NoActionRunsOnceTheShellIsGone)
{
    launch();
    openPanel();
    // A copy of its own, so the functions can still be called when the delegate is gone.
    StatusPanelActions actions = delegate->panelActions();
    // One asked for just before the shell went, and all of them after.
    actions.newFold();
    // The new fold asked for above is still waiting at this point; the next pass must not create
    // it.
    delegate.reset();
    nextPass();
    // Both kinds are called: those that act at once must do nothing right here, and those that
    // post must leave nothing for the pass that follows.
    actions.toggleIcons();
    actions.toggleFoldsHidden();
    actions.deleteLayout("Desk");
    actions.focusFold("Letters");
    actions.newFold();
    actions.restoreLayout("Desk");
    nextPass();
    EXPECT_FALSE(QFileInfo(desktop() + "/Brimcove/Untitled Fold").exists());
    EXPECT_EQ(desktopIcons, std::nullopt);
}

TEST_F(StatusPanelShellTest, AClickOpensOnCurrentDataAndAClickWhileShownClosesWithoutRefreshing)
{
    launch();
    // Made after the launch, and the fixture's watcher reports nothing, so only a refresh on
    // opening can bring the count to 1.
    QDir().mkpath(desktop() + "/Brimcove/Letters");
    openPanel();
    EXPECT_EQ(delegate->model()->folds().size(), 1) << "opening refreshed the model";
    EXPECT_EQ(panel()->width(), StatusPanel::panelWidth);

    // Two folders are on disk now, but the count must stay at 1 until the panel opens again.
    QDir().mkpath(desktop() + "/Brimcove/Recipes");
    Q_EMIT delegate->statusItem()->clicked();
    EXPECT_FALSE(shown());
    EXPECT_EQ(delegate->model()->folds().size(), 1) << "closing refreshed nothing";

    flashClock.advance(1s);
    openPanel();
    EXPECT_EQ(delegate->model()->folds().size(), 2);
}

TEST_F(StatusPanelShellTest, AClickRightAfterAnOutsideClickClosedThePanelDoesNotReopenIt)
{
    launch();
    openPanel();
    // The press outside closed the popup; the icon's own action for that click follows.
    panel()->close();
    // At 100 ms the click still belongs to the one that closed the panel. The next step brings the
    // total to 500 ms, where a click opens it again, so the limit lies between the two.
    flashClock.advance(100ms);
    Q_EMIT delegate->statusItem()->clicked();
    EXPECT_FALSE(shown());

    flashClock.advance(400ms);
    Q_EMIT delegate->statusItem()->clicked();
    EXPECT_TRUE(shown());
}

TEST_F(StatusPanelShellTest, ASecondStartShowsThePanelAndNeverClosesIt)
{
    launch();
    delegate->showPanel();
    EXPECT_TRUE(shown());
    // A click would close the panel here; showPanel() is no toggle.
    delegate->showPanel();
    EXPECT_TRUE(shown());

    // Also right after the panel closed.
    panel()->close();
    // flashClock has not moved since the closing, so the wait that holds back a click must not
    // apply to this call.
    delegate->showPanel();
    EXPECT_TRUE(shown());
}

TEST_F(StatusPanelShellTest, WithoutATrayGeometryThePanelOpensAtThePointerAndKeepsItsPlaceWhenItGrows)
{
    launch();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Near the bottom: the panel goes above the pointer.
    const QPoint pointer(screen.center().x(), screen.bottom() - 10);
    QCursor::setPos(pointer);
    openPanel();
    const QRect before = panel()->geometry();
    // QRect::bottom() is the last row inside: a panel with top 100 and height 300 gives 399.
    // Adding 1 gives the edge at 400, and the gap then leads to the pointer's row.
    EXPECT_EQ(before.bottom() + 1 + PopupPlacement::gap, pointer.y());
    EXPECT_TRUE(before.left() <= pointer.x() && pointer.x() <= before.right());

    // A problem makes it taller; it grows upwards and stays beside the pointer.
    ASSERT_TRUE(QDir().mkpath(desktop()));
    // A plain file where the folds' folder belongs gives the refresh a problem to show.
    QFile file(desktop() + "/Brimcove");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    delegate->model()->refresh();
    // Lets the pending layout and resize events run before the geometry is read again.
    QApplication::processEvents();
    const QRect after = panel()->geometry();
    EXPECT_GT(after.height(), before.height());
    // With more height and the same bottom, the top must have moved up.
    EXPECT_EQ(after.bottom(), before.bottom());
}

TEST_F(StatusPanelShellTest, AHotKeyTypedWhileThePanelHoldsTheKeyboardClosesItAndActs)
{
    QDir().mkpath(desktop() + "/Brimcove/Letters");
    desktopIcons = false;
    launch();
    openPanel();
    const auto type = [](QWidget* widget, Qt::KeyboardModifiers modifiers) {
        // Sent straight to the widget, so the test does not depend on which window the system
        // gives the keyboard.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_H, modifiers);
        QApplication::sendEvent(widget, &press);
    };
    // Other keys stay with the panel.
    type(panel(), Qt::ControlModifier);
    EXPECT_TRUE(shown());

    // Control+Super+H, the icons' hot key, typed while a control of the panel has the focus.
    type(panel()->foldList(), Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_FALSE(shown());
    // The toggleIcons panel action changes the setting inside its call; the hot key closes the
    // panel and waits for the next pass.
    EXPECT_EQ(desktopIcons, false) << "acts once the panel is gone";
    nextPass();
    EXPECT_EQ(desktopIcons, true);
}

TEST_F(StatusPanelShellTest, DeletingTheLastLayoutTakesBothLayoutMenusAwayWhileThePanelStaysOpen)
{
    launch();
    delegate->model()->settings().setSavedLayouts({ { "Only", {} } });
    openPanel();
    EXPECT_EQ(submenu("Restore Layout"), QStringList { "Only" });
    // Deleting acts at once, so no pass is needed before the checks.
    entry("Delete Layout", "Only")->trigger();
    EXPECT_TRUE(shown());
    EXPECT_TRUE(delegate->model()->settings().savedLayouts().isEmpty());
    EXPECT_TRUE(submenu("Restore Layout").isEmpty());
    EXPECT_TRUE(submenu("Delete Layout").isEmpty());
}

TEST_F(StatusPanelShellTest, ALayoutNamedWithAnAmpersandShowsAndRestoresUnderItsName)
{
    QDir().mkpath(desktop() + "/Brimcove/Letters");
    launch();
    delegate->model()->settings().setSavedLayouts(
        { { "A & B", { { "Letters", FoldLayout::make({ 420, 180, 300, 240 }, false) } } } });
    openPanel();
    // A single ampersand in an action's text marks a shortcut letter, so the name A & B has to
    // appear as A && B. iconText() gives it back without the doubling.
    QAction* restore = entry("Restore Layout", "A && B");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->iconText(), "A & B");
    restore->trigger();
    EXPECT_FALSE(shown());
    // Restoring is one of the actions that close the panel first, so the frame changes only now.
    nextPass();
    EXPECT_EQ(delegate->model()->settings().layouts().value("Letters").frame, (Rect { 420, 180, 300, 240 }));
}

} // namespace

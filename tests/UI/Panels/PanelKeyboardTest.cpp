/*
 * Checks which fold panel is asked to take the keyboard when the folds are raised, and which
 * losses of the keyboard lower them again. A test sets what the window system reports in
 * ws.record->active, moves the toolkit's focus with keyboardGoesTo() or a signal, then calls
 * settle() before it looks at foldsRaised() and keyed(). The report has to be in place before the
 * focus moves, as the reaction may run while those events are handled. grantKeys and the fake
 * clock hold a hand-over open and end it.
 */
#include "UI/Panels/PanelKeyboard.h"

#include "Platform/InputTime.h"
#include "UI/Panels/FoldPanel.h"
#include "UI/Panels/PanelsFixture.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <QWindow>

namespace
{

const QString notes = QStringLiteral("Notes");
const QString work = QStringLiteral("Work");

// The hand-over over the fixture's panels; the preview is a plain window.
class PanelKeyboardTest : public PanelsFixture
{
protected:
    void SetUp() override
    {
        PanelsFixture::SetUp();
        // Both callbacks read members of this fixture at the time of the call, so a test opens the
        // preview by setting preview.state->visible and showing previewWindow.
        keyboard = std::make_unique<PanelKeyboard>(*model, *controller, windows, clock.scheduler(),
            PanelKeyboard::Preview {
                .isVisible = [this] { return preview.state->visible; },
                .isPreview = [this](const QWindow* window) { return window == previewWindow.windowHandle(); },
            });
    }

    void TearDown() override
    {
        // It was built on the model and the controller, so it has to go before the base TearDown
        // destroys them.
        keyboard.reset();
        PanelsFixture::TearDown();
    }

    // Another window takes the keyboard: `window` when given, else one that then goes away, leaving
    // the toolkit with no focus window, as when another program's window is clicked.
    void keyboardGoesTo(QWidget* window)
    {
        if (window) {
            // show() comes first because it creates the native window; until then windowHandle()
            // is null.
            window->show();
            window->windowHandle()->requestActivate();
            settle();
            return;
        }
        auto stray = std::make_unique<QWidget>();
        stray->show();
        stray->windowHandle()->requestActivate();
        // The activation has to be handled while the stray window still exists; destroyed sooner,
        // it might never take the focus from the panel.
        QApplication::processEvents();
        stray.reset();
        settle();
    }

    QWidget previewWindow;
    std::unique_ptr<PanelKeyboard> keyboard;
};

TEST_F(PanelKeyboardTest, RaisingKeysTheFirstFoldThenThePanelUsedLastThenTheFirstAgainOnceThatOneIsGone)
{
    model->raiseFolds();
    settle();
    ASSERT_EQ(keyed(), panel(notes)->windowHandle());
    EXPECT_EQ(focusRequests, QStringList { notes });
    EXPECT_EQ(keyboard->lastKeyID(), notes);

    panel(work)->makeKey();
    settle();
    EXPECT_TRUE(model->foldsRaised()) << "from one panel to another keeps the folds up";
    EXPECT_EQ(keyboard->lastKeyID(), work);

    model->lowerFolds();
    settle();
    model->raiseFolds();
    settle();
    EXPECT_EQ(keyed(), panel(work)->windowHandle());
    EXPECT_EQ(focusRequests, (QStringList { notes, work }));

    model->lowerFolds();
    ASSERT_TRUE(QDir(foldPath(work)).removeRecursively());
    model->refresh();
    settle();
    ASSERT_EQ(panel(work), nullptr);
    // The older entries include the window of the Work panel that is now gone. With the record
    // emptied, keyed() can only name a window asked for by the next raise.
    ws.record->keyed.clear();
    model->raiseFolds();
    settle();
    EXPECT_EQ(keyed(), panel(notes)->windowHandle()) << "its fold was removed";
}

TEST_F(PanelKeyboardTest, TheRaiseTakesTheKeyboardAtTheTimeOfTheHotKeyThatAskedForIt)
{
    {
        const InputTime::Scope press(4242);
        model->raiseFolds();
    }
    // There is no settle() before this check, so the request must be recorded during raiseFolds()
    // itself. Each record pairs a window with a time, and the time must be the scope's 4242.
    ASSERT_FALSE(ws.record->keyed.empty());
    EXPECT_EQ(ws.record->keyed.back().second, 4242u);
}

TEST_F(PanelKeyboardTest, TheKeyboardLeavingTheFoldsLowersThemOnALaterPass)
{
    const struct {
        const char* what;
        ActiveWindow active;
        bool ownWindow;
    } cases[] = {
        { "another program's window", ActiveWindow::foreign, false },
        { "no window at all", ActiveWindow::none, false },
        { "an alert of ours", ActiveWindow::ours, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model->raiseFolds();
        settle();
        ASSERT_TRUE(panel(notes)->isKey());
        ws.record->active = c.active;
        // It lives until the end of this turn, after the check, so the next case raises the folds
        // without it.
        QWidget alert;
        keyboardGoesTo(c.ownWindow ? &alert : nullptr);
        EXPECT_FALSE(model->foldsRaised());
    }
}

TEST_F(PanelKeyboardTest, ThePreviewKeepsTheFoldsUpAndClosingItGivesTheKeyboardBackOnlyWhenNoWindowHasIt)
{
    model->raiseFolds();
    settle();
    FoldPanel* shown = panel(notes);
    ASSERT_TRUE(shown->isKey());
    // The panel controls the preview and the preview counts as visible before its window takes the
    // focus, so the loss is already explained when it is noticed. A failed ASSERT in here leaves
    // only the lambda, not the test.
    const auto openPreview = [&] {
        shown->setControlsPreview(true);
        preview.state->visible = true;
        keyboardGoesTo(&previewWindow);
        ASSERT_TRUE(model->foldsRaised()) << "the preview took the keyboard";
    };
    const auto closePreview = [&](ActiveWindow active) {
        ws.record->active = active;
        shown->setControlsPreview(false);
        preview.state->visible = false;
        previewWindow.hide();
        // Emptied just before the panel hears that the preview was left, so a null keyed()
        // afterwards means that nothing asked for the keyboard.
        ws.record->keyed.clear();
        shown->onPreviewLeft();
        settle();
    };

    openPreview();
    closePreview(ActiveWindow::none);
    EXPECT_TRUE(model->foldsRaised());
    EXPECT_EQ(keyed(), shown->windowHandle()) << "the keyboard returns to the panel";

    openPreview();
    closePreview(ActiveWindow::foreign);
    EXPECT_FALSE(model->foldsRaised()) << "another program has the keyboard";
    EXPECT_EQ(keyed(), nullptr) << "and keeps it";

    model->raiseFolds();
    settle();
    openPreview();
    // Still on screen, the preview loses the keyboard to another program.
    ws.record->active = ActiveWindow::foreign;
    // Unlike closePreview(), this leaves preview.state->visible true: the port still says the
    // preview is on screen while its window no longer has the focus.
    previewWindow.hide();
    shown->onPreviewLeft();
    settle();
    EXPECT_FALSE(model->foldsRaised());
}

TEST_F(PanelKeyboardTest, ALossWhileAPanelIsTakingTheKeyboardWaitsForTheHandOver)
{
    // The window manager is slow to move the keyboard, and still names the other program.
    grantKeys = false;
    ws.record->active = ActiveWindow::foreign;
    model->raiseFolds();
    settle();
    ASSERT_EQ(keyed(), panel(notes)->windowHandle());
    ASSERT_TRUE(keyboard->handOverPending());
    // Emitted by hand as a loss that arrives in the middle of the hand-over. With a foreign window
    // reported, the same loss would lower the folds if nothing were pending.
    Q_EMIT panel(work)->resignedKey();
    settle();
    EXPECT_TRUE(model->foldsRaised()) << "lowered before the hand-over ended";
    panel(notes)->windowHandle()->requestActivate();
    settle();
    EXPECT_TRUE(model->foldsRaised());
    EXPECT_FALSE(keyboard->handOverPending());

    // Once more, and the window manager never gives the panel the keyboard.
    model->lowerFolds();
    // Notes still has the toolkit's focus from the first half; it must lose it, or the next raise
    // would have nothing to wait for.
    keyboardGoesTo(nullptr);
    model->raiseFolds();
    settle();
    Q_EMIT panel(notes)->resignedKey();
    settle();
    ASSERT_TRUE(model->foldsRaised());
    // Until now the loss was only held back, as the assertion above shows. Reaching the deadline
    // ends the wait, and the foreign window still reported then decides.
    clock.advance(PanelKeyboard::handOverDeadline);
    settle();
    EXPECT_FALSE(model->foldsRaised()) << "the other program kept the keyboard";
}

TEST_F(PanelKeyboardTest, APanelTheWindowManagerStillGivesTheKeyboardKeepsTheFoldsUp)
{
    // A hot key held down grabs the keyboard: the toolkit drops the panel's focus meanwhile.
    model->raiseFolds();
    settle();
    ws.record->active = ActiveWindow::ours;
    ws.record->activeOwn = panel(notes)->windowHandle();
    keyboardGoesTo(nullptr);
    EXPECT_TRUE(model->foldsRaised());

    // A panel just hidden is no longer where the keyboard is.
    panel(notes)->windowHandle()->requestActivate();
    settle();
    // The window system's record still names Notes as the active window, so being hidden is all
    // that sets this half apart from the first.
    panel(notes)->hide();
    keyboardGoesTo(nullptr);
    EXPECT_FALSE(model->foldsRaised());
}
} // namespace

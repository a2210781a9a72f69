/*
 * Tracks the keyboard among the fold panels and, when a panel or the preview loses it, decides
 * whether the folds stay raised. A loss is not judged on the spot: checkFocusSoon() queues
 * checkFocus(), which gathers the state at that moment and acts on the verdict of
 * KeyboardHandOver::afterKeyLoss(). A hand-over runs from the controller's keyboardGiven until the
 * awaited panel becomes key or the deadline passes. A check told to wait during it is parked in
 * m_waiting, and endHandOver() queues it again.
 */
#include "UI/Panels/PanelKeyboard.h"

#include "App/AppModel.h"
#include "Platform/InputTime.h"
#include "UI/Panels/FoldPanel.h"
#include "UI/Panels/FoldPanelController.h"
#include "UI/Panels/PreviewPanel.h"

#include <QGuiApplication>
#include <QWindow>

using KeyboardHandOver::KeyWindow;
using KeyboardHandOver::Outcome;

PanelKeyboard::Preview PanelKeyboard::Preview::of(PreviewPanel* preview)
{
    // Both functions share a guarded pointer, so they answer false after the preview is destroyed,
    // even if this struct outlives it.
    const QPointer<PreviewPanel> shared(preview);
    return {
        .isVisible = [shared] { return shared && shared->isVisible(); },
        .isPreview = [shared](const QWindow* window) { return window && shared && shared->windowHandle() == window; },
    };
}

PanelKeyboard::PanelKeyboard(AppModel& model, FoldPanelController& controller, WindowSystem windows,
    Scheduler scheduler, Preview preview, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_controller(&controller)
    , m_windows(std::move(windows))
    , m_scheduler(std::move(scheduler))
    , m_preview(std::move(preview))
{
    // Panels that already exist were announced before the connection below, so they are watched
    // here; later ones arrive through panelAdded.
    for (FoldPanel* panel : controller.panelsInFoldOrder())
        watch(panel);
    connect(&controller, &FoldPanelController::panelAdded, this, &PanelKeyboard::watch);
    connect(&controller, &FoldPanelController::raisedNow, this, &PanelKeyboard::takeKeyboard);
    connect(&controller, &FoldPanelController::previewLeft, this,
        [this](FoldPanel* panel) { checkFocusSoon(panel, true); });
    connect(&controller, &FoldPanelController::keyboardGiven, this, &PanelKeyboard::handingOver);
}

void PanelKeyboard::watch(FoldPanel* panel)
{
    connect(panel, &FoldPanel::becameKey, this, [this, panel] { becameKey(panel); });
    // The controller commits the panel's rename on the same signal, before this runs.
    connect(panel, &FoldPanel::resignedKey, this, [this, panel] { checkFocusSoon(panel, false); });
}

void PanelKeyboard::takeKeyboard()
{
    if (!m_controller)
        return;
    QStringList foldIds;
    for (const Fold& fold : m_model.folds())
        foldIds.append(fold.id());
    const auto candidate = KeyboardHandOver::keyCandidate(
        m_lastKeyID, foldIds, [this](const QString& id) { return m_controller->panel(id) != nullptr; });
    if (!candidate)
        return;
    m_controller->giveKeyboard(m_controller->panel(*candidate), InputTime::current());
}

void PanelKeyboard::handingOver(FoldPanel* panel)
{
    m_handingTo = panel;
    m_handOverDeadline = m_scheduler.schedule(handOverDeadline, [this] { endHandOver(); });
}

void PanelKeyboard::becameKey(FoldPanel* panel)
{
    if (!m_controller)
        return;
    // The identifier is empty for a panel the controller no longer keeps; the previous one then
    // stays, so the next raise still has a fold to prefer.
    if (const QString id = m_controller->foldIdOf(panel); !id.isEmpty())
        m_lastKeyID = id;
    // Another panel becoming key leaves the hand-over pending.
    if (panel == m_handingTo)
        endHandOver();
}

void PanelKeyboard::endHandOver()
{
    // Must be cleared before the parked check runs again, or that check would still see a
    // hand-over pending.
    m_handingTo.clear();
    m_handOverDeadline.cancel();
    // The exchange empties the slot, so a parked check is queued once; it is dropped if its panel
    // has been destroyed meanwhile.
    if (const auto waiting = std::exchange(m_waiting, std::nullopt); waiting && waiting->panel)
        checkFocusSoon(waiting->panel, waiting->previewLeft);
}

void PanelKeyboard::checkFocusSoon(FoldPanel* panel, bool previewLeft)
{
    // Saves queueing a pointless check; checkFocus() reads the flag again because the folds may be
    // lowered before it runs.
    if (!m_model.foldsRaised())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, weak = QPointer<FoldPanel>(panel), previewLeft] {
            if (weak)
                checkFocus(weak, previewLeft);
        },
        Qt::QueuedConnection);
}

void PanelKeyboard::checkFocus(FoldPanel* panel, bool previewLeft)
{
    const KeyboardHandOver::Situation situation {
        .foldsRaised = m_model.foldsRaised(),
        .key = keyWindow(),
        .previewShown = previewShown(),
        .previewLeft = previewLeft,
        .handOverPending = handOverPending(),
    };
    switch (KeyboardHandOver::afterKeyLoss(situation)) {
    case Outcome::nothing:
        break;
    case Outcome::awaitHandOver:
        // There is one slot: if panel A and then panel B lose the keyboard during a hand-over,
        // only B's check is kept.
        m_waiting = WaitingCheck { panel, previewLeft };
        break;
    case Outcome::lowerFolds:
        m_model.lowerFolds();
        break;
    case Outcome::keyPanelAgain:
        panel->makeKey();
        break;
    }
}

KeyWindow PanelKeyboard::keyWindow() const
{
    // A window just hidden stays the toolkit's focus window until the window manager has moved
    // the keyboard on.
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return kindOf(focus);
    // The toolkit tells no window of another program from none at all; the window manager does.
    const ActiveWindow active = m_windows.activeWindow ? m_windows.activeWindow() : ActiveWindow::none;
    if (active == ActiveWindow::foreign)
        return KeyWindow::foreign;
    // The toolkit drops a window's focus while a keyboard grab lasts (a hot key held down), and
    // the window manager still gives it the keyboard: its word holds for a window on screen. One
    // hidden is the one just closed.
    const QWindow* own
        = active == ActiveWindow::ours && m_windows.activeOwnWindow ? m_windows.activeOwnWindow() : nullptr;
    return own && own->isVisible() ? kindOf(own) : KeyWindow::none;
}

// Expects a non-null window: a panel without a native window has a null handle, which would match
// null.
KeyWindow PanelKeyboard::kindOf(const QWindow* window) const
{
    if (m_controller) {
        for (const FoldPanel* panel : m_controller->panelsInFoldOrder())
            if (panel->windowHandle() == window)
                return KeyWindow::foldPanel;
    }
    return m_preview.isPreview(window) ? KeyWindow::preview : KeyWindow::otherOwn;
}

bool PanelKeyboard::previewShown() const
{
    if (!m_controller || !m_preview.isVisible())
        return false;
    const QList<FoldPanel*> panels = m_controller->panelsInFoldOrder();
    // A visible preview counts only while one of the panels controls it.
    return std::ranges::any_of(panels, [](const FoldPanel* panel) { return panel->controlsPreview(); });
}

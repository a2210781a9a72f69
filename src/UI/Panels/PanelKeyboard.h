#pragma once

#include "Panels/KeyboardHandOver.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowSystem.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AppModel;
class FoldPanel;
class FoldPanelController;
class PreviewPanel;
class QWindow;

// Which fold panel has the keyboard while the folds are raised: the raise hands it to the panel
// used last (else the first fold's), and once it has gone to a window that is neither a fold
// panel nor the preview the folds go back down. While a panel is being handed the keyboard, a
// loss elsewhere waits for the hand-over to end before it decides. Main thread only.
class PanelKeyboard : public QObject
{
    Q_OBJECT

public:
    // How long a panel asked to take the keyboard may take before the window manager is taken
    // to have refused.
    static constexpr std::chrono::milliseconds handOverDeadline { 1000 };

    // The shared preview as the hand-over asks about it.
    struct Preview {
        std::function<bool()> isVisible;
        std::function<bool(const QWindow* window)> isPreview;

        // The preview window the panels share; nothing once it is gone.
        static Preview of(PreviewPanel* preview);
    };

    PanelKeyboard(AppModel& model, FoldPanelController& controller, WindowSystem windows, Scheduler scheduler,
        Preview preview, QObject* parent = nullptr);

    // The fold of the panel that was key last; kept across lowering and raising.
    const std::optional<QString>& lastKeyID() const { return m_lastKeyID; }

    // The folds have just been raised: the candidate panel takes the keyboard, at the time of
    // the hot key that raised them if one did.
    void takeKeyboard();
    bool handOverPending() const { return !m_handingTo.isNull(); }

private:
    // The controller gave `panel` the keyboard: until it has it, a loss elsewhere waits.
    void handingOver(FoldPanel* panel);
    void watch(FoldPanel* panel);
    void becameKey(FoldPanel* panel);
    // After the current event, once the keyboard has arrived wherever it went.
    void checkFocusSoon(FoldPanel* panel, bool previewLeft);
    void checkFocus(FoldPanel* panel, bool previewLeft);
    // The hand-over is over, done or refused: a check that waited for it runs now.
    void endHandOver();
    KeyboardHandOver::KeyWindow keyWindow() const;
    KeyboardHandOver::KeyWindow kindOf(const QWindow* window) const;
    bool previewShown() const;

    AppModel& m_model;
    QPointer<FoldPanelController> m_controller;
    WindowSystem m_windows;
    Scheduler m_scheduler;
    Preview m_preview;
    std::optional<QString> m_lastKeyID;
    // The panel asked to take the keyboard, until it has it or the deadline passed.
    QPointer<FoldPanel> m_handingTo;
    TaskHandle m_handOverDeadline;
    // A check that found the keyboard away from the folds during the hand-over.
    struct WaitingCheck {
        QPointer<FoldPanel> panel;
        bool previewLeft = false;
    };
    std::optional<WaitingCheck> m_waiting;
};

#pragma once

#include "Panels/KeyboardHandOver.h"
#include "Platform/WindowSystem.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppModel;
class FoldPanel;
class FoldPanelController;
class QWindow;

// Which fold panel has the keyboard while the folds are raised: the raise hands it to the panel
// used last (else the first fold's), and once it has gone to a window that is neither a fold
// panel nor the preview the folds go back down. Main thread only.
class PanelKeyboard : public QObject
{
    Q_OBJECT

public:
    // The shared preview as the hand-over asks about it, without making it.
    struct Preview {
        std::function<bool()> isVisible;
        std::function<bool(const QWindow* window)> isPreview;

        static Preview shared();
    };

    PanelKeyboard(AppModel& model, FoldPanelController& controller, WindowSystem windows,
        Preview preview = Preview::shared(), QObject* parent = nullptr);

    // The fold of the panel that was key last; kept across lowering and raising.
    const std::optional<QString>& lastKeyID() const { return m_lastKeyID; }

    // The folds have just been raised: the candidate panel takes the keyboard, at the time of
    // the hot key that raised them if one did.
    void takeKeyboard();

private:
    void watch(FoldPanel* panel);
    void becameKey(FoldPanel* panel);
    // After the current event, once the keyboard has arrived wherever it went.
    void checkFocusSoon(FoldPanel* panel, bool previewLeft);
    void checkFocus(FoldPanel* panel, bool previewLeft);
    KeyboardHandOver::KeyWindow keyWindow() const;
    bool previewShown() const;

    AppModel& m_model;
    QPointer<FoldPanelController> m_controller;
    WindowSystem m_windows;
    Preview m_preview;
    std::optional<QString> m_lastKeyID;
};

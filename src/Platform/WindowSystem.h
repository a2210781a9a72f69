#pragma once

#include "Folds/Rect.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;
class QWindow;

// One screen in the panels' space (y upward, origin at the first screen's bottom-left corner).
struct ScreenFrames {
    Rect frame;
    Rect visibleFrame; // without the docks and panels of other programs

    bool operator==(const ScreenFrames&) const = default;
};

// Which window has the keyboard: none at all, one of ours, or one of another program.
enum class ActiveWindow { none, ours, foreign };

// The window-system calls of the fold panels and the preview. The X11 one is made by
// X11WindowSystem::make(); tests give a fake.
struct WindowSystem {
    // Keeps `window` at an integer level (WindowLevel), on every workspace and out of taskbars
    // and pagers. Written into the window before it is mapped (so call it before every show:
    // a window manager drops the states of a hidden window) and asked of the window manager
    // while it is shown.
    std::function<void(QWindow* window, int level)> applyLevel;
    // Brings a shown window to the top of its layer without giving it the keyboard.
    std::function<void(QWindow* window)> raiseInLayer;
    // Gives `window` the keyboard; `time` is the X time of the event that asked for it, 0 when
    // there was none.
    std::function<void(QWindow* window, uint32_t time)> makeKey;
    std::function<ActiveWindow()> activeWindow;
    // Which of our windows the window manager names as having the keyboard; null when it names
    // none of ours. It can differ from the toolkit's focus window: a keyboard grab (a hot key
    // held down) takes the toolkit's focus away while the window keeps it.
    std::function<const QWindow*()> activeOwnWindow;

    // The first screen first, then the others in the system's order; empty without a screen.
    std::function<std::vector<ScreenFrames>()> screens;
    // The position in screens() of the screen of the window with the keyboard, else of the
    // first screen; absent without a screen.
    std::function<std::optional<std::size_t>()> mainScreen;
    // Calls `handler` once after each burst of screen changes, while `context` lives.
    std::function<void(QObject* context, std::function<void()> handler)> onScreensChanged;
    std::function<QRect(const Rect&)> toNative;
    std::function<Rect(const QRect&)> fromNative;

    // Whether a mouse button is down now, asked of the server: a window manager that moves or
    // resizes a window (a header drag, a modifier and a left or right drag) keeps the release
    // from the toolkit.
    std::function<bool()> buttonDown;
    // Where the server has `window` now (native, device-independent): the toolkit hears of the
    // end of a window manager's move only some time after the release. Absent when unknown.
    std::function<std::optional<QRect>(QWindow* window)> placeOnServer;
    // The frames of other programs' windows that keep below ordinary windows, in stacking order.
    std::function<std::vector<Rect>()> widgetFrames;
    // The desktop's Reduce Motion preference; false when it cannot be read.
    std::function<bool()> reduceMotion;
    // Whether a compositing manager draws translucent windows.
    std::function<bool()> compositing;
};

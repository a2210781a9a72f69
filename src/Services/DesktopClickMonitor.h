#pragma once

#include "Base/PlatformError.h"
#include "Desktop/ClickCounter.h"
#include "Desktop/DesktopClickTarget.h"
#include "Services/XcbConnection.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>

// Watches the left button everywhere on the display through XInput 2 raw events on the root,
// on a connection of its own, and at the second click of each double-click reports what lies
// under the pointer, unless it is one of our own windows. Later clicks of the same series
// report nothing, so a triple-click reports once.
class DesktopClickMonitor
{
public:
    static constexpr std::chrono::milliseconds defaultDeadline { 1000 };

    struct Options {
        // The display to watch (the DISPLAY variable when empty).
        QByteArray display;
        uint32_t doubleClickInterval = ClickCounter::defaultInterval;
        int doubleClickDistance = ClickCounter::defaultDistance;
        // Tells our own top-level windows; by default those whose _NET_WM_PID is this process.
        std::function<bool(uint32_t window)> isOwnWindow;
        // The roles under screen point (x, y) of a desktop window of process `pid` (0 when the
        // window names none), known before `deadline`; by default read over AT-SPI.
        std::function<QList<QString>(uint32_t pid, int x, int y, QDeadlineTimer deadline)> rolesAt;
        // How long telling what lies under one double-click may hold the main loop; what is not
        // known by then is not the desktop.
        std::chrono::milliseconds deadline = defaultDeadline;
    };

    DesktopClickMonitor();
    explicit DesktopClickMonitor(Options options);
    ~DesktopClickMonitor();
    DesktopClickMonitor(const DesktopClickMonitor&) = delete;
    DesktopClickMonitor& operator=(const DesktopClickMonitor&) = delete;

    // Where the targets of double-clicks go; empty until the owner installs one.
    std::function<void(const DesktopClickTarget&)> onDoubleClick;

    // Starts watching; nothing when already watching. Fails without a display or without
    // XInput 2.2, and then watches nothing.
    std::expected<void, PlatformError> start();
    // Stops watching; nothing when stopped.
    void stop();
    bool isRunning() const { return m_running; }

private:
    std::expected<void, PlatformError> connect();
    int selectRawPresses(bool on);
    void handle(const xcb_generic_event_t& event);
    void report(int x, int y, xcb_window_t topLevel);
    xcb_window_t clientOf(xcb_window_t topLevel, const QDeadlineTimer& deadline);
    bool hasProperty(xcb_window_t window, xcb_atom_t property);
    uint32_t pidOf(xcb_window_t window);
    bool isDesktop(xcb_window_t window);

    Options m_options;
    ClickCounter m_clicks;
    std::unique_ptr<XcbConnection> m_x;
    uint8_t m_inputOpcode = 0;
    bool m_running = false;
};

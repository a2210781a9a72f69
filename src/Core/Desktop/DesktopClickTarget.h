#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// What lies under the pointer at the second click of a double-click: the top-level window of
// the program that got the click, whether that window is the desktop, and the accessibility
// roles of the element hit inside it.
struct DesktopClickTarget {
    // The client window (0 when none could be told apart from its frame).
    uint32_t window = 0;
    // The window's type is _NET_WM_WINDOW_TYPE_DESKTOP.
    bool desktopWindow = false;
    // The AT-SPI role names ("scroll pane", "icon") of the element, then of its parent and so
    // on, at most 12, ending below the window's own top-level element; empty when the desktop
    // exposes none or the window is not the desktop.
    QList<QString> roles;

    bool operator==(const DesktopClickTarget&) const = default;
};

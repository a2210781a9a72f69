#pragma once

// Whether global input (the desktop double-click) can be observed: X11 asks no permission for
// it, so this holds when an X display with XInput 2 can be reached, and never in a Wayland
// session, where an X connection would only see the program's own windows.
bool isAccessibilityTrusted();

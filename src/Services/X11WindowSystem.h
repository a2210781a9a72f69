#pragma once

#include "Platform/WindowSystem.h"

// The window-system calls on X11, through the toolkit's own X connection so that our requests
// stay in order with its map and configure requests. Off X11 (or without a window manager's
// hints) each call falls back to what Qt alone can tell or do.
namespace X11WindowSystem
{
WindowSystem make();
} // namespace X11WindowSystem

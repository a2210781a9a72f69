#pragma once

#include "Desktop/DesktopClickTarget.h"

// Decides whether a double-click landed on the empty desktop.
namespace DesktopClickClassifier
{

// Only a desktop window counts, and only through the roles it exposes: a window inside it
// never, an icon only while the icons are hidden (a hidden icon is empty desktop), otherwise
// the element itself must be the desktop's scrolling area or one of its plain containers.
bool isEmptyDesktop(const DesktopClickTarget& target, bool iconsHidden);

} // namespace DesktopClickClassifier

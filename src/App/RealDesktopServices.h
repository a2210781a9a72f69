#pragma once

#include "App/DesktopServices.h"
#include "Core/SystemIconSetting.h"

// The desktop services of a real session, for the program's entry; tests build their own.
namespace RealDesktopServices
{

// The model's services on the running desktop: inotify for the listed folders.
DesktopServices make();

// The setting that hides the desktop icons: the running desktop's own (named by
// XDG_CURRENT_DESKTOP) where it has one, else the window-manager preference.
SystemIconSetting desktopIcons();

} // namespace RealDesktopServices

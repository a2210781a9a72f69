#pragma once

#include "App/DesktopServices.h"
#include "Desktop/SystemIconSetting.h"

#include <QStringList>
#include <QUrl>

#include <optional>

// The desktop services of a real session, chosen by the program's entry; tests build their own.
namespace RealDesktopServices
{

// The model's services on the running X session: inotify for the listed folders, key grabs
// for the hot keys, XInput 2 for desktop double-clicks, the active window for the frontmost
// application and an autostart entry for launch at login.
DesktopServices make();

// The setting that hides the desktop icons: the running desktop's own (named by
// XDG_CURRENT_DESKTOP) where it has one, else the window-manager preference, which nothing on
// screen follows; `limit` then says so.
struct DesktopIcons {
    SystemIconSetting setting;
    std::optional<QString> limit;
};
DesktopIcons desktopIcons();

// Why hiding has no visible effect on `currentDesktop`, which has no backend.
QString iconHidingLimit(const QString& currentDesktop);

// The desktop-file ID of the application whose entry `application` is: its path below one of
// `applicationFolders` with "/" turned into "-", else its file name, without ".desktop".
// Absent for anything but a readable desktop entry of type Application.
std::optional<QString> applicationId(const QUrl& application, const QStringList& applicationFolders);

} // namespace RealDesktopServices

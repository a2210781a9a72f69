#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>

// A desktop's own setting for its desktop icons, seen as "icons hidden": `read` answers true
// (hidden), false (shown, set by the user) or absent (the user never set it and the desktop's
// default shows the icons); `write` sets hidden (true) or shown (false), and absent puts the
// desktop's default back. Writing shown restores the user's own kind of "shown" when the
// backend saw it before hiding. Neither call reports failures.
struct DesktopIconBackend {
    std::function<std::optional<bool>()> read;
    std::function<void(std::optional<bool>)> write;
};

namespace DesktopIconBackends
{

// The desktop-icons extension of GNOME Shell, by its UUID.
inline const QString desktopIconsExtension = QStringLiteral("ding@rastersoft.com");

// The backend of the desktop named by XDG_CURRENT_DESKTOP (a colon-separated list): MATE,
// Cinnamon and older GNOME through GSettings, GNOME with the desktop-icons extension through
// the shell on `bus`, Xfce through xfconf on `bus`. Absent for any other desktop, or when the
// desktop's setting (or the extension) is not installed.
std::optional<DesktopIconBackend> forDesktop(
    const QString& currentDesktop, const QDBusConnection& bus = QDBusConnection::sessionBus());

// A boolean GSettings key that shows the icons when true; absent when the schema or key is
// not installed.
std::optional<DesktopIconBackend> gsettingsShowIcons(const char* schema, const char* key);
// Nemo's "desktop-layout" string key, where "false::false" means no desktop on any monitor.
std::optional<DesktopIconBackend> gsettingsNemoLayout();
// A GNOME Shell extension that draws the desktop icons: disabled while they are hidden, through
// the shell's extensions interface on `bus`; absent when the shell does not know the extension.
std::optional<DesktopIconBackend> shellExtension(const QDBusConnection& bus, const QString& uuid);
// xfdesktop's icon style on the xfconf channel "xfce4-desktop", where style 0 means no icons.
DesktopIconBackend xfconf(const QDBusConnection& bus);

} // namespace DesktopIconBackends

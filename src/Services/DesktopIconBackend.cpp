/*
 * Chooses the backend that shows or hides the icons of a named desktop. The names in the list are
 * tried from left to right, ignoring case, and the first that yields a backend decides; a known
 * name whose setting is absent lets the search go on.
 */
#include "Services/DesktopIconBackend.h"

namespace DesktopIconBackends
{

std::optional<DesktopIconBackend> forDesktop(const QString& currentDesktop, const QDBusConnection& bus)
{
    // With "ubuntu:GNOME" the first name matches no branch and the second one decides.
    for (const QString& desktop : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        std::optional<DesktopIconBackend> found;
        if (desktop.compare(QStringLiteral("MATE"), Qt::CaseInsensitive) == 0)
            found = gsettingsShowIcons("org.mate.background", "show-desktop-icons");
        else if (desktop.compare(QStringLiteral("X-Cinnamon"), Qt::CaseInsensitive) == 0
            || desktop.compare(QStringLiteral("Cinnamon"), Qt::CaseInsensitive) == 0)
            found = gsettingsNemoLayout();
        else if (desktop.compare(QStringLiteral("GNOME"), Qt::CaseInsensitive) == 0) {
            // Current shells draw no icons themselves; the extension does where it is installed.
            found = shellExtension(bus, desktopIconsExtension);
            if (!found)
                found = gsettingsShowIcons("org.gnome.desktop.background", "show-desktop-icons");
        } else if (desktop.compare(QStringLiteral("XFCE"), Qt::CaseInsensitive) == 0)
            found = xfconf(bus);
        if (found)
            return found;
    }
    return std::nullopt;
}

} // namespace DesktopIconBackends

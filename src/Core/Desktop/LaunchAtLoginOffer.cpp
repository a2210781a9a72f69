/*
 * Judges an installed copy by the text of its path alone, without looking at the disk.
 */
#include "Desktop/LaunchAtLoginOffer.h"

#include <QDir>

namespace LaunchAtLoginOffer
{

bool isInstalled(const QString& executable, const QString& home)
{
    // Only clean absolute paths: "/usr/../home/me/build/brimcove" must not pass for installed.
    if (!executable.startsWith(QLatin1Char('/')) || QDir::cleanPath(executable) != executable)
        return false;
    if (executable.startsWith(QLatin1String("/usr/")) || executable.startsWith(QLatin1String("/opt/")))
        return true;
    if (home.isEmpty() || !home.startsWith(QLatin1Char('/')))
        return false;
    // The closing slash ends the match at a whole folder name: with home "/home/me", a path below
    // "/home/me/Applications/Brimcove.app.old/" does not pass.
    const QString bundle = QDir::cleanPath(home) + QStringLiteral("/Applications/Brimcove.app/");
    return executable.startsWith(bundle);
}

bool shouldOffer(bool offered, const QString& executable, const QString& home)
{
    return !offered && isInstalled(executable, home);
}

} // namespace LaunchAtLoginOffer

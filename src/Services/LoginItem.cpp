/*
 * Reads, writes and removes the desktop entry that starts the program at login. The user's entry
 * is looked at before the system-wide ones, and the first file found decides the status. Turning
 * the item off therefore takes either no entry at all or a user entry that hides the system's.
 */
#include "Services/LoginItem.h"
#include "Services/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace
{

// Shared by the user's folder and the system-wide ones, because a user's entry overrides only a
// system entry of the same file name.
const QString entryName = QStringLiteral("/autostart/global.vantro.brimcove.desktop");
const QString mainGroup = QStringLiteral("Desktop Entry");

// Whether an entry makes the session start the program.
bool isEnabledEntry(const QString& path, BoundedRead::Links links)
{
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path, links);
    // Each flag is compared with the one value that turns the entry off, so a flag without a value
    // leaves it on. An entry that could not be read counts as off.
    return entry && entry->groups.contains(mainGroup) && entry->boolean(mainGroup, QStringLiteral("Hidden")) != true
        && entry->boolean(mainGroup, QStringLiteral("X-GNOME-Autostart-enabled")) != false;
}

std::expected<void, PlatformError> writeEntry(const QString& path, const QString& text)
{
    const auto failure = [](const QString& reason) {
        return std::unexpected(PlatformError {
            0, QStringLiteral("Brimcove could not change the programs that start at login: ") + reason + u'.' });
    };
    if (!QDir().mkpath(QFileInfo(path).path()))
        return failure(QStringLiteral("the autostart folder could not be created"));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // leaves the earlier entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    // A failed write needs no check here: QSaveFile remembers it and commit() then fails.
    file.write(text.toUtf8());
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

} // namespace

LoginItem::LoginItem(QString executable, QString configHome, QStringList configDirs)
    : m_executable(std::move(executable))
    , m_configHome(std::move(configHome))
    , m_configDirs(std::move(configDirs))
{
}

LoginItem LoginItem::forThisProcess()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    // Empty parts are skipped, so a value of ":" gives no folders and falls back to /etc/xdg just
    // as an unset one does.
    QStringList configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    if (configDirs.isEmpty())
        configDirs = { QStringLiteral("/etc/xdg") };
    return { QCoreApplication::applicationFilePath(), configHome, configDirs };
}

QString LoginItem::entryPath() const
{
    return m_configHome + entryName;
}

LoginItemStatus LoginItem::status() const
{
    // The user's entry is ours to write, so a link there is none of ours; packages may link theirs.
    if (QFileInfo::exists(entryPath()))
        return isEnabledEntry(entryPath(), BoundedRead::Links::refuse) ? LoginItemStatus::enabled
                                                                       : LoginItemStatus::notRegistered;
    // The folders are tried in order, and a disabled entry in an earlier one ends the search even
    // if a later one is enabled.
    for (const QString& dir : m_configDirs)
        if (QFileInfo::exists(dir + entryName))
            return isEnabledEntry(dir + entryName, BoundedRead::Links::follow) ? LoginItemStatus::enabled
                                                                               : LoginItemStatus::notRegistered;
    return LoginItemStatus::notRegistered;
}

std::expected<void, PlatformError> LoginItem::registerItem() const
{
    return writeEntry(entryPath(), entryText(m_executable));
}

std::expected<void, PlatformError> LoginItem::unregisterItem() const
{
    // A missing entry is no failure, so unregistering twice works.
    if (::unlink(QFile::encodeName(entryPath()).constData()) != 0 && errno != ENOENT)
        return std::unexpected(PlatformError::fromErrno(
            errno, QStringLiteral("Brimcove could not be removed from the programs that start at login")));
    // With the user's file gone, status() sees only the system-wide entries. If one of them still
    // starts the program, a user entry with Hidden=true is written to override it.
    if (status() == LoginItemStatus::notRegistered)
        return {};
    return writeEntry(entryPath(), QStringLiteral("[Desktop Entry]\nType=Application\nName=Brimcove\nHidden=true\n"));
}

QString LoginItem::entryText(const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Brimcove\nExec=")
        + DesktopEntry::execValue({ executable }) + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
}

bool LoginItem::isInstalledLocation(const QString& executable, const QString& home)
{
    // Links are resolved first, so a link in /usr/bin to a program elsewhere is judged by its
    // target. A path that does not exist gives an empty string and matches no folder.
    const QString real = QFileInfo(executable).canonicalFilePath();
    const QString realHome = QFileInfo(home).canonicalFilePath();
    // Without the check for an empty home, a program under /Applications/Brimcove.app/ at the root
    // would pass as the user's own.
    const bool installed = real.startsWith(QStringLiteral("/usr/")) || real.startsWith(QStringLiteral("/opt/"))
        || (!realHome.isEmpty() && real.startsWith(realHome + QStringLiteral("/Applications/Brimcove.app/")));
    if (!installed)
        return false;
    // A build tree carries its build system's cache in one of the executable's folders.
    for (QDir dir = QFileInfo(real).dir(); !dir.isRoot(); dir.cdUp())
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return false;
    return true;
}

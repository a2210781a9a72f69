/*
 * Locates the Desktop and data folders and confines folds to one root below the Desktop. The
 * checks compare resolved paths rather than spelled ones, so a link is judged by where it leads.
 * ensureFoldFolder ties them together: checkFoldsRoot first, then the missing folders, then
 * isFoldFolder on the result.
 */
#include "Base/BrimcovePaths.h"

#include "Base/FileOps.h"
#include "Base/FileUrls.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace
{

// A Desktop that resolves to the home folder or the file system's root would make tidying
// sweep the whole home folder, so it counts as no Desktop at all.
bool isUsableDesktop(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A Desktop that does not exist has no real path, so its cleaned text is compared instead:
    // "/home/u/." still matches the home "/home/u".
    const QString resolved = FileOps::realPath(QUrl::fromLocalFile(path)).value_or(QDir::cleanPath(path));
    const QString home = FileOps::realPath(QUrl::fromLocalFile(QDir::homePath())).value_or(QDir::homePath());
    return resolved != QLatin1String("/") && resolved != home;
}

} // namespace

QUrl BrimcovePaths::foldsRoot() const
{
    return FileUrls::appending(desktop, QStringLiteral("Brimcove"));
}

std::expected<BrimcovePaths, PlatformError> BrimcovePaths::production()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return std::unexpected(
            PlatformError { ENOENT, QStringLiteral("The folder for application data could not be found.") });
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!isUsableDesktop(desktop))
        return std::unexpected(PlatformError { ENOENT, QStringLiteral("The Desktop folder could not be found.") });
    return BrimcovePaths { QUrl::fromLocalFile(QDir::cleanPath(desktop)),
        QUrl::fromLocalFile(QDir::cleanPath(data) + QStringLiteral("/Brimcove")) };
}

std::expected<void, BrimcoveError> BrimcovePaths::checkFoldsRoot() const
{
    const QUrl root = foldsRoot();
    // info does not follow links, so a dangling link at the root counts as present and then fails
    // below for want of a real path.
    if (!FileOps::info(root))
        return {};
    const auto desktopReal = FileOps::realPath(desktop);
    const auto rootReal = FileOps::realPath(root);
    // The added slash keeps a sibling from matching as a prefix: with the Desktop at "/d/Desktop",
    // a root resolving to "/d/Desktop2/x" is refused, and so is the Desktop itself.
    if (desktopReal && rootReal && rootReal->startsWith(*desktopReal + QLatin1Char('/')) && FileOps::isDirectory(root))
        return {};
    return std::unexpected(BrimcoveError::foldsRootOutsideDesktop());
}

bool BrimcovePaths::isFoldFolder(const QUrl& url) const
{
    if (!FileOps::isLocal(url))
        return false;
    const auto real = FileOps::realPath(url);
    if (!real)
        return false;
    const auto rootReal = FileOps::realPath(foldsRoot());
    if (!rootReal)
        return false;
    // Only direct children pass: for the root "/r", "/r/a" has the parent "/r", but "/r/a/b" has
    // "/r/a". A link is judged by its target's parent.
    if (QFileInfo(*real).path() != *rootReal)
        return false;
    return FileOps::isDirectory(url);
}

std::expected<void, Failure> BrimcovePaths::ensureFoldFolder(const QUrl& folder) const
{
    if (auto checked = checkFoldsRoot(); !checked)
        return std::unexpected(checked.error());
    // The root comes first because mkdir makes one level only. Whatever already exists is skipped
    // here, even a plain file; the check after the loop judges it.
    for (const QUrl& url : { foldsRoot(), folder }) {
        if (FileOps::isLocal(url) && FileOps::info(url))
            continue;
        const QByteArray path = FileOps::encodedPath(url);
        if (path.isEmpty() || ::mkdir(path.constData(), 0777) != 0) {
            // errno is saved before the info call below can change it. An empty path, from a URL
            // that is not local, made no system call and reports ENOENT.
            const int error = path.isEmpty() ? ENOENT : errno;
            // The Desktop itself is never made here: its absence is what the user has to mend.
            if (error == ENOENT && url == foldsRoot() && !FileOps::info(desktop))
                return std::unexpected(PlatformError { ENOENT,
                    QStringLiteral("The Desktop folder “") + desktop.toLocalFile() + QStringLiteral("” is missing.") });
            return std::unexpected(PlatformError::fromErrno(error,
                QStringLiteral("The folder “") + FileUrls::lastComponent(url)
                    + QStringLiteral("” could not be created")));
        }
    }
    if (isFoldFolder(folder))
        return {};
    return std::unexpected(BrimcoveError::fileSystem(QStringLiteral("“") + FileUrls::lastComponent(folder)
        + QStringLiteral("” is not a folder inside the Brimcove folder.")));
}

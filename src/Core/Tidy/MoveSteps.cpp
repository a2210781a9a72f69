/*
 * Carries out single renames for a batch, relative to folders that OpenFolders opens on first use
 * and then holds. The descriptors it hands out stay its own: callers must not close them, nor use
 * them once the object is gone. Names are cut from and joined to URLs as bytes, so one that is not
 * valid UTF-8 still reaches the file system unchanged.
 */
#include "Tidy/MoveSteps.h"

#include "Base/FileUrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Counts the tries after the first, so one move makes at most 21 renames.
constexpr int renamedAttempts = 20;

QString cleanLocalPath(const QUrl& url)
{
    const QString path = FileOps::localPath(url);
    // Folder paths are compared as text, so "/a/b/" has to become "/a/b" first.
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

} // namespace

OpenFolders::OpenFolders(const BrimcovePaths& paths)
    : m_rootPath(cleanLocalPath(paths.foldsRoot()))
    , m_desktopPath(cleanLocalPath(paths.desktop))
{
}

OpenFolders::~OpenFolders()
{
    for (const int fd : { m_root, m_desktop })
        if (fd >= 0)
            ::close(fd);
    for (const int fd : std::as_const(m_folds))
        if (fd >= 0)
            ::close(fd);
    for (const int fd : std::as_const(m_origins))
        if (fd >= 0)
            ::close(fd);
}

int OpenFolders::opened(const QByteArray& path, int flags)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

int OpenFolders::destination(const QUrl& folder, bool desktopAllowed)
{
    const QString path = cleanLocalPath(folder);
    if (path.isEmpty())
        return -1;
    // Only direct children of the root pass: with the root /r, /r/a does and /r/a/b does not.
    if (QFileInfo(path).path() == m_rootPath && !m_rootPath.isEmpty()) {
        // A failed open is remembered as -1 too and is not tried again until forget() drops it.
        if (const auto known = m_folds.constFind(folder); known != m_folds.cend())
            return *known;
        if (!m_rootTried) {
            // The flag is needed because -1 alone cannot tell "not tried yet" from "failed".
            m_rootTried = true;
            if (const auto real = FileOps::realPath(QUrl::fromLocalFile(m_rootPath)))
                m_root = opened(QFile::encodeName(*real), 0);
        }
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        const int fd
            = m_root < 0 ? -1 : ::openat(m_root, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        m_folds.insert(folder, fd);
        return fd;
    }
    if (!desktopAllowed || path != m_desktopPath)
        return -1;
    if (!m_desktopTried) {
        m_desktopTried = true;
        if (const auto real = FileOps::realPath(QUrl::fromLocalFile(m_desktopPath)))
            m_desktop = opened(QFile::encodeName(*real), 0);
    }
    return m_desktop;
}

int OpenFolders::origin(const QString& realPath, const MoveJournal::Identity& identity)
{
    if (const auto known = m_origins.constFind(realPath); known != m_origins.cend())
        return *known;
    int fd = opened(QFile::encodeName(realPath), O_NOFOLLOW);
    struct stat status {
    };
    if (fd >= 0) {
        // Checks the opened descriptor, not the path, so the folder compared is the one later
        // used. The text must keep the form Identity::of writes, such as "device 2049".
        if (::fstat(fd, &status) != 0 || status.st_ino != identity.inode
            || QStringLiteral("device ") + QString::number(static_cast<quint64>(status.st_dev)) != identity.volume) {
            ::close(fd);
            fd = -1;
        }
    }
    m_origins.insert(realPath, fd);
    return fd;
}

void OpenFolders::forget(const QUrl& folder)
{
    if (const auto known = m_folds.constFind(folder); known != m_folds.cend()) {
        // A descriptor handed out earlier for this folder is invalid from here on.
        if (*known >= 0)
            ::close(*known);
        m_folds.erase(known);
    }
}

QByteArray rawName(const QUrl& url)
{
    QByteArray path = FileOps::encodedPath(url);
    // "/a/b/" gives "b"; "/" alone is kept and gives an empty name.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path.mid(path.lastIndexOf('/') + 1);
}

bool hasDecodableName(const QUrl& url)
{
    return FileOps::decodedName(rawName(url).constData()).has_value();
}

QUrl rawChild(const QUrl& folder, const QByteArray& name)
{
    QByteArray path = FileOps::encodedPath(folder);
    if (!path.endsWith('/'))
        path += '/';
    return FileOps::urlOfEncodedPath(path + name);
}

std::optional<QUrl> currentPlace(int folder)
{
    struct stat status {
    };
    // A removed folder can stay open, but with no links left it has no path to report.
    if (folder < 0 || ::fstat(folder, &status) != 0 || status.st_nlink == 0)
        return std::nullopt;
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(
        QByteArray("/proc/self/fd/" + QByteArray::number(folder)).constData(), target.data(), target.size());
    // readlink cuts a long path without an error, so a completely filled buffer counts as a
    // failure.
    if (length <= 0 || length >= target.size() || target.at(0) != '/')
        return std::nullopt;
    target.truncate(length);
    return FileOps::urlOfEncodedPath(target);
}

FileOps::Place placeIn(int folder, const QUrl& url)
{
    return { folder, rawName(url), FileOps::localPath(url) };
}

std::expected<QUrl, BrimcoveError> moveWithRetries(const FileOps::RenameFunction& rename, const FileOps::Place& item,
    int folder, const QUrl& first, const std::function<std::optional<QUrl>()>& next,
    const std::function<std::expected<void, BrimcoveError>(const QUrl&)>& beforeRetry)
{
    QUrl target = first;
    for (int renamed = 0;; ++renamed) {
        const int result = rename(item, placeIn(folder, target));
        if (result == 0)
            return target;
        // Another name helps only when this one is taken; other errors end the move at once, and
        // next() is not called for them.
        const auto nextTarget = result == EEXIST && renamed < renamedAttempts ? next() : std::nullopt;
        if (!nextTarget)
            return std::unexpected(FileOps::moveError(result, FileUrls::lastComponent(target)));
        target = *nextTarget;
        if (beforeRetry) {
            // Runs before the rename, so if it fails the item is still where it was.
            if (auto ready = beforeRetry(target); !ready)
                return std::unexpected(ready.error());
        }
    }
}

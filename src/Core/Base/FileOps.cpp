/*
 * Turns file URLs into paths for system calls and wraps the calls that inspect, open and move
 * items. encodedPath supplies the bytes the kernel gets, and it is empty for a URL that is not
 * local, which the helpers here treat as a failure before calling the system. Moves carry both
 * bytes and text in a Place, go through the rename function the caller passes, and have their
 * error numbers worded by moveError.
 */
#include "Base/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace FileOps
{

bool isLocal(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host(QUrl::FullyDecoded);
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

QString localPath(const QUrl& url)
{
    if (!isLocal(url))
        return {};
    // path(), not toLocalFile(): the latter turns a "localhost" host into a network path.
    return url.path(QUrl::FullyDecoded);
}

QByteArray encodedPath(const QUrl& url)
{
    if (!isLocal(url))
        return {};
    // From the percent-encoded form: decoding to text would turn bytes that are not UTF-8
    // into replacement characters.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QUrl urlOfEncodedPath(const QByteArray& path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray encodedName(const QUrl& url)
{
    const QByteArray path = encodedPath(url);
    // One trailing slash is left out of the name: for "/a/b/", end is 4 and the slash before it is
    // at 2, so one byte from index 3 is taken, "b".
    const qsizetype end = path.endsWith('/') ? path.size() - 1 : path.size();
    const qsizetype slash = path.lastIndexOf('/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

// Takes ownership of the descriptor: on -1 it is already closed, and on success it passes back to
// the caller. A negative input is accepted, so the result of open can be handed in directly.
int regularOnly(int fd)
{
    if (fd < 0)
        return -1;
    struct stat status {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openRegularFile(const QUrl& url)
{
    const QByteArray path = encodedPath(url);
    if (path.isEmpty())
        return -1;
    // Without O_NONBLOCK, opening a fifo that has no writer would block. The type is checked on
    // the open descriptor, so the file examined is the very one that will be read.
    const int fd = regularOnly(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd < 0)
        return -1;
    // Reads of a regular file never wait; the flag only kept the open from doing so.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<QString> decodedName(const char* name)
{
    // ASCII decodes to itself and back: most names need no round trip.
    const size_t length = std::strlen(name);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    if (std::all_of(name, name + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(name, static_cast<qsizetype>(length));
    const QByteArray bytes(name, static_cast<qsizetype>(length));
    QString decoded = QFile::decodeName(bytes);
    // A lone byte 0xFF, for example, is not valid UTF-8 and decodes to a replacement character,
    // which encodes to other bytes, so the name is rejected.
    if (QFile::encodeName(decoded) != bytes)
        return std::nullopt;
    return decoded;
}

Place::Place(const QString& itemPath)
    : name(QFile::encodeName(itemPath))
    , path(itemPath)
{
}

// The folder descriptor is borrowed: Place does not close it, so the caller must keep it open for
// as long as the place is used.
Place::Place(int openFolder, QByteArray itemName, QString itemPath)
    : folder(openFolder)
    , name(std::move(itemName))
    , path(std::move(itemPath))
{
}

// RENAME_NOREPLACE makes the test for an existing destination and the rename one step in the
// kernel, so nothing can appear in between and be overwritten. A taken name comes back as EEXIST.
int exclusiveRename(const Place& source, const Place& destination)
{
    if (::renameat2(
            source.folder, source.name.constData(), destination.folder, destination.name.constData(), RENAME_NOREPLACE)
        == 0)
        return 0;
    return errno;
}

std::optional<struct stat> info(const QUrl& url)
{
    const QByteArray path = encodedPath(url);
    if (path.isEmpty())
        return std::nullopt;
    struct stat st {
    };
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

std::optional<QString> realPath(const QUrl& url)
{
    const QByteArray path = encodedPath(url);
    if (path.isEmpty())
        return std::nullopt;
    // Given a null buffer, realpath allocates the result itself, hence the free below. It fails if
    // any part of the path is missing.
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QString result = QFile::decodeName(resolved);
    std::free(resolved);
    return result;
}

bool isDirectory(const QUrl& url)
{
    const QByteArray path = encodedPath(url);
    if (path.isEmpty())
        return false;
    struct stat st {
    };
    // stat follows links, so a link to a directory counts as one here, whereas info describes the
    // link itself.
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isPackageName(const QString& name)
{
    static const QSet<QString> extensions = {
        QStringLiteral("app"),
        QStringLiteral("appex"),
        QStringLiteral("bundle"),
        QStringLiteral("framework"),
        QStringLiteral("kext"),
        QStringLiteral("mdimporter"),
        QStringLiteral("mpkg"),
        QStringLiteral("pkg"),
        QStringLiteral("plugin"),
        QStringLiteral("prefpane"),
        QStringLiteral("qlgenerator"),
        QStringLiteral("rtfd"),
        QStringLiteral("saver"),
        QStringLiteral("xpc"),
    };
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading or final dot starts no extension: ".app" and "x." are refused, as is a name
    // without a dot, where the index is -1. "Tool.APP" passes because the extension is lowercased.
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    return extensions.contains(name.mid(dot + 1).toLower());
}

// The name is used only for EEXIST; the other messages do not mention the item.
BrimcoveError moveError(int errorNumber, const QString& name)
{
    switch (errorNumber) {
    case ENOENT:
        return BrimcoveError::fileSystem(QStringLiteral("It is no longer there."));
    case EEXIST:
        return BrimcoveError::nameTaken(name);
    case EXDEV:
        return BrimcoveError::fileSystem(QStringLiteral("It is on a different volume."));
    case ENOTSUP: // EOPNOTSUPP has the same value here
    case EINVAL: // the file system cannot rename without a risk of overwriting
    case ENOSYS:
        return BrimcoveError::fileSystem(
            QStringLiteral("This disk does not support moving without a risk of overwriting."));
    default:
        return BrimcoveError::fileSystem(QStringLiteral("It could not be moved: ")
            + QString::fromLocal8Bit(std::strerror(errorNumber)) + QLatin1Char('.'));
    }
}

std::expected<void, BrimcoveError> moveExclusively(
    const QUrl& source, const QUrl& destination, const RenameFunction& rename)
{
    // Refused before rename is called, since a URL that is not local would give it an empty path.
    if (!isLocal(source) || !isLocal(destination))
        return std::unexpected(BrimcoveError::fileSystem(QStringLiteral("It is no longer there.")));
    // By their bytes: a name that is not UTF-8 would not survive the round trip through text.
    const QString to = localPath(destination);
    const int result = rename(
        Place(AT_FDCWD, encodedPath(source), localPath(source)), Place(AT_FDCWD, encodedPath(destination), to));
    if (result == 0)
        return {};
    return std::unexpected(moveError(result, QFileInfo(to).fileName()));
}

bool hasExtension(const QUrl& url)
{
    // Anything but a real directory answers true, including a missing item and a link to a
    // directory, as info does not follow links. A directory named "Notes.2" answers false, while
    // "Tool.app" answers true.
    const auto status = info(url);
    if (!status || !S_ISDIR(status->st_mode))
        return true;
    return isPackageName(QFileInfo(localPath(url)).fileName());
}

} // namespace FileOps

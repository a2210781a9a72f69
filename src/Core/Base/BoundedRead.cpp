#include "Base/BoundedRead.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedRead
{

std::expected<QByteArray, PlatformError> readAt(int directory, const QByteArray& name, qint64 limit, Links links)
{
    const QString shown = QFile::decodeName(name);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0);
    const int fd = ::openat(directory, name.constData(), flags);
    if (fd < 0)
        return std::unexpected(PlatformError::fromErrno(errno, shown));
    struct stat status {
    };
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(PlatformError::fromErrno(error, shown));
    }
    if (!S_ISREG(status.st_mode) || status.st_size > limit) {
        ::close(fd);
        return std::unexpected(PlatformError::fromErrno(S_ISREG(status.st_mode) ? EFBIG : EINVAL, shown));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(PlatformError::fromErrno(EIO, shown));
    }
    // One byte past the limit tells a file that grew since fstat from one that fits.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return std::unexpected(PlatformError::fromErrno(EFBIG, shown));
    return bytes;
}

std::expected<QByteArray, PlatformError> read(const QByteArray& path, qint64 limit, Links links)
{
    return readAt(AT_FDCWD, path, limit, links);
}

} // namespace BoundedRead

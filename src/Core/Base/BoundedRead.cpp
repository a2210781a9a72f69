#include "Base/BoundedRead.h"

#include "Base/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedRead
{

namespace
{

    // Reads to the end of the file. The buffer starts at the size fstat reported and grows toward
    // the limit only while the file keeps growing, so that a small file never reserves the limit;
    // one byte past the limit tells a file that grew beyond it from one that fits.
    std::expected<QByteArray, int> readToEnd(int fd, qint64 reported, qint64 limit)
    {
        QByteArray bytes(qsizetype(std::min(reported, limit) + 1), Qt::Uninitialized);
        qsizetype filled = 0;
        for (;;) {
            if (filled == bytes.size()) {
                if (filled > limit)
                    return std::unexpected(EFBIG);
                bytes.resize(qsizetype(std::min(qint64(filled) * 2, limit + 1)));
            }
            const ssize_t n = readSome(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (n < 0)
                return std::unexpected(errno);
            if (n == 0)
                break;
            filled += n;
        }
        if (filled > limit)
            return std::unexpected(EFBIG);
        bytes.truncate(filled);
        return bytes;
    }

} // namespace

std::expected<QByteArray, PlatformError> readAt(int directory, const QByteArray& name, qint64 limit, Links links)
{
    const QString shown = QFile::decodeName(name);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0);
    const FileDescriptor fd(::openat(directory, name.constData(), flags));
    if (fd.get() < 0)
        return std::unexpected(PlatformError::fromErrno(errno, shown));
    struct stat status {
    };
    if (::fstat(fd.get(), &status) != 0)
        return std::unexpected(PlatformError::fromErrno(errno, shown));
    if (!S_ISREG(status.st_mode) || status.st_size > limit)
        return std::unexpected(PlatformError::fromErrno(S_ISREG(status.st_mode) ? EFBIG : EINVAL, shown));
    auto bytes = readToEnd(fd.get(), status.st_size, limit);
    if (!bytes)
        return std::unexpected(PlatformError::fromErrno(bytes.error(), shown));
    return std::move(*bytes);
}

std::expected<QByteArray, PlatformError> read(const QByteArray& path, qint64 limit, Links links)
{
    return readAt(AT_FDCWD, path, limit, links);
}

} // namespace BoundedRead

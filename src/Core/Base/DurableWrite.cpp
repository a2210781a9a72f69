#include "Base/DurableWrite.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace DurableWrite
{

int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        done += written;
    }
    return 0;
}

int syncFolder(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL)
        return 0;
    return errno;
}

int syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = syncFolder(fd);
    ::close(fd);
    return error;
}

namespace
{

    QByteArray folderOf(const QByteArray& path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    }

    // A new name in the folder, unused at this moment: mkstemp's pattern, then the file removed.
    // Only ever used for a hard link made right away with link(2), which never replaces.
    int keepOld(const QByteArray& target, QByteArray& kept)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            kept = target + ".old-XXXXXX";
            const int fd = ::mkostemp(kept.data(), O_CLOEXEC);
            if (fd < 0)
                return errno;
            ::close(fd);
            ::unlink(kept.constData());
            if (::link(target.constData(), kept.constData()) == 0)
                return 0;
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

} // namespace

int replace(const QByteArray& target, const QByteArray& bytes, const Steps& steps)
{
    const QByteArray folder = folderOf(target);
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return errno;
    const auto syncTheFolder = [&] {
        if (!steps.syncFolder)
            return syncFolder(folderFd);
        const int error = steps.syncFolder(folderFd);
        return error == EINVAL ? 0 : error;
    };

    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        ::close(folderFd);
        return error;
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;

    // A hard link to the old file lets it come back when the new one cannot be made durable.
    // Where the file system has no hard links the old file cannot come back; the write goes on.
    QByteArray kept;
    bool hadOld = false;
    bool wasAbsent = false;
    if (error == 0) {
        const int linked = keepOld(target, kept);
        hadOld = linked == 0;
        wasAbsent = linked == ENOENT;
    }
    if (error == 0) {
        // Replacing the old file is the point here: readers see the old or the new file whole.
        error = steps.rename ? steps.rename(temporary, target)
                             : (::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno);
        if (error == 0) {
            error = syncTheFolder();
            if (error != 0) {
                if (hadOld)
                    ::rename(kept.constData(), target.constData());
                else if (wasAbsent)
                    ::unlink(target.constData());
                syncTheFolder();
            }
        }
    }
    if (error != 0)
        ::unlink(temporary.constData());
    if (hadOld)
        ::unlink(kept.constData());
    ::close(folderFd);
    return error;
}

} // namespace DurableWrite

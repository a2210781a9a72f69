#include "Folds/HiddenList.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HiddenList
{

QSet<QByteArray> read(int directory)
{
    const int fd = ::openat(directory, ".hidden", O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    QFile file;
    QSet<QByteArray> names;
    // A fifo or a huge file named .hidden must not stall or flood us: read a bounded regular file.
    struct stat status {
    };
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
        && file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        for (const QByteArray& line : file.read(1 << 20).split('\n'))
            if (!line.isEmpty())
                names.insert(line);
        return names;
    }
    ::close(fd);
    return names;
}

QSet<QByteArray> read(const QByteArray& folderPath)
{
    const int directory = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return {};
    QSet<QByteArray> names = read(directory);
    ::close(directory);
    return names;
}

} // namespace HiddenList

#include "Base/DirectoryNames.h"

#include "Base/FileOps.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace DirectoryNames
{

namespace
{

    // Reads the entries of `fd` and closes it.
    std::expected<QList<QByteArray>, int> readAndClose(int fd)
    {
        const std::unique_ptr<DIR, int (*)(DIR*)> directory(::fdopendir(fd), ::closedir);
        if (!directory) {
            const int error = errno;
            ::close(fd);
            return std::unexpected(error);
        }
        ::rewinddir(directory.get());
        QList<QByteArray> names;
        errno = 0;
        while (const dirent* entry = ::readdir(directory.get())) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                names.append(QByteArray(name));
            errno = 0;
        }
        if (errno != 0)
            return std::unexpected(errno);
        return names;
    }

} // namespace

std::expected<QList<QByteArray>, int> raw(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    return readAndClose(fd);
}

std::expected<QList<QByteArray>, int> raw(int folderFd)
{
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return std::unexpected(errno);
    return readAndClose(fd);
}

QStringList decoded(const QList<QByteArray>& raw)
{
    QStringList names;
    names.reserve(raw.size());
    for (const QByteArray& name : raw)
        if (auto text = FileOps::decodedName(name.constData()))
            names.append(std::move(*text));
    return names;
}

} // namespace DirectoryNames

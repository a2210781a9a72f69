#include "Base/DirectoryNames.h"

#include "Base/FileDescriptor.h"
#include "Base/FileOps.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace DirectoryNames
{

std::expected<QList<QByteArray>, int> raw(const QByteArray& path)
{
    const FileDescriptor folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return std::unexpected(errno);
    return raw(folder.get());
}

std::expected<QList<QByteArray>, int> raw(int folderFd)
{
    // Read straight through the caller's descriptor, from its start: a directory stream would
    // cost a second descriptor and a few more system calls per folder, and a refresh lists
    // every fold.
    if (::lseek(folderFd, 0, SEEK_SET) < 0)
        return std::unexpected(errno);
    QList<QByteArray> names;
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t filled = ::getdents64(folderFd, buffer, sizeof buffer);
        if (filled < 0 && errno == EINTR)
            continue;
        if (filled < 0)
            return std::unexpected(errno);
        if (filled == 0)
            return names;
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                names.append(QByteArray(name));
        }
    }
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

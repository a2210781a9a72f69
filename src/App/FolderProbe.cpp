/*
 * Opens a folder read-only as a directory descriptor that the caller then owns, or answers with an
 * error carrying the error number and the folder's name.
 */
#include "App/FolderProbe.h"

#include "Base/FileOps.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>

std::expected<FileDescriptor, PlatformError> FolderProbes::open(const QUrl& folder)
{
    const QByteArray path = FileOps::encodedPath(folder);
    FileDescriptor fd(path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        // With an empty path open() is not called and errno would be left over from something
        // else, so ENOENT stands in. The number is taken before the calls below can overwrite
        // errno.
        const int error = path.isEmpty() ? ENOENT : errno;
        const QString name = QFileInfo(QDir::cleanPath(FileOps::localPath(folder))).fileName();
        return std::unexpected(PlatformError::fromErrno(
            error, QStringLiteral("The folder “") + name + QStringLiteral("” could not be read")));
    }
    return fd;
}

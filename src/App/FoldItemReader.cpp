#include "App/FoldItemReader.h"

#include "Core/FileOps.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QList<FoldItem> FoldItemReader::read(const QUrl& folder, const QList<QUrl>& entries)
{
    QList<FoldItem> items;
    items.reserve(entries.size());
    // Examining each entry by name inside the open folder spares the kernel a walk of the whole
    // path per entry.
    const QByteArray folderPath = FileOps::encodedPath(folder);
    const int directory
        = folderPath.isEmpty() ? -1 : ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QUrl& url : entries) {
        FoldItem item { url, url.fileName(), {}, std::nullopt };
        struct statx status {
        };
        if (directory >= 0
            && ::statx(directory, QFile::encodeName(item.name).constData(), AT_SYMLINK_NOFOLLOW,
                   STATX_TYPE | STATX_MTIME, &status)
                == 0) {
            item.kind = S_ISDIR(status.stx_mode) ? m_types.forFolder() : m_types.forName(item.name);
            item.modified = QDateTime::fromMSecsSinceEpoch(
                qint64(status.stx_mtime.tv_sec) * 1000 + status.stx_mtime.tv_nsec / 1000000, Qt::UTC);
        }
        items.append(std::move(item));
    }
    if (directory >= 0)
        ::close(directory);
    return items;
}

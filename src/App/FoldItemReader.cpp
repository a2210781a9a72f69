#include "App/FoldItemReader.h"

#include "Core/FileOps.h"


#include <fcntl.h>
#include <sys/stat.h>

QList<FoldItem> FoldItemReader::read(const QList<QUrl>& entries) const
{
    QList<FoldItem> items;
    items.reserve(entries.size());
    for (const QUrl& url : entries) {
        FoldItem item { url, url.fileName(), {}, std::nullopt };
        struct statx status {
        };
        const QByteArray path = FileOps::encodedPath(url);
        if (!path.isEmpty()
            && ::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MTIME, &status) == 0) {
            item.kind = S_ISDIR(status.stx_mode) ? m_folderKind
                                                 : m_mimes.mimeTypeForFile(item.name, QMimeDatabase::MatchExtension).comment();
            item.modified = QDateTime::fromMSecsSinceEpoch(
                qint64(status.stx_mtime.tv_sec) * 1000 + status.stx_mtime.tv_nsec / 1000000, Qt::UTC);
        }
        items.append(std::move(item));
    }
    return items;
}

#include "Panels/PreviewContent.h"

#include "Base/FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The start of a regular file; a fifo or device in its place is never opened for reading.
std::optional<QByteArray> readStart(const QString& path, qint64 limit)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {
    };
    QByteArray data;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        data.resize(limit);
        qint64 filled = 0;
        while (filled < limit) {
            const ssize_t got = ::read(fd, data.data() + filled, std::size_t(limit - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += got;
        }
        data.truncate(filled);
        ::close(fd);
        return data;
    }
    ::close(fd);
    return std::nullopt;
}
} // namespace

PreviewContent PreviewContent::of(const QUrl& url)
{
    PreviewContent content;
    content.path = FileOps::localPath(url);
    content.name = url.fileName();
    if (content.path.isEmpty())
        return content;
    const QFileInfo info(content.path);
    content.modified = info.lastModified();
    static const QMimeDatabase database;
    if (info.isDir()) {
        const QMimeType folder = database.mimeTypeForName(QStringLiteral("inode/directory"));
        content.folder = true;
        content.typeName = folder.comment();
        content.iconName = folder.iconName();
        content.genericIconName = QStringLiteral("folder");
        return content;
    }
    // By name only: sniffing the content would read whatever the name promises.
    const QMimeType type = database.mimeTypeForFile(content.path, QMimeDatabase::MatchExtension);
    content.typeName = type.comment();
    content.iconName = type.iconName();
    content.genericIconName = type.genericIconName();
    if (!info.isFile())
        return content;
    content.size = info.size();
    if (type.name().startsWith(QLatin1String("image/")))
        content.kind = Kind::image;
    else if (type.inherits(QStringLiteral("application/pdf")))
        content.kind = Kind::pdf;
    else if (type.inherits(QStringLiteral("text/plain"))) {
        if (const std::optional<QByteArray> start = readStart(content.path, textLimit)) {
            content.kind = Kind::text;
            content.text = QString::fromUtf8(*start);
        }
    }
    return content;
}

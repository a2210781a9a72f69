/*
 * Builds the preview's description of a URL in stages, returning early with what is known so far.
 * A non-local URL yields just a name, a folder gets its type and icons, and a missing or special
 * file gets a type guessed from its name. Regular files alone go on to a size and a kind other
 * than card.
 */
#include "Panels/PreviewContent.h"

#include "Base/FileDescriptor.h"
#include "Base/FileOps.h"

#include <QMimeDatabase>

#include <sys/stat.h>

namespace
{
// The start of a regular file; a fifo or device in its place is never opened for reading.
std::optional<QByteArray> readStart(const QUrl& url, qint64 limit)
{
    const FileDescriptor fd(FileOps::openRegularFile(url));
    if (fd.get() < 0)
        return std::nullopt;
    QByteArray data(limit, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < limit) {
        const ssize_t got = readSome(fd.get(), data.data() + filled, std::size_t(limit - filled));
        // A read may deliver less than asked, so the loop continues until the limit; end of file
        // and an error both stop it, keeping the bytes already read.
        if (got <= 0)
            break;
        filled += got;
    }
    // Cuts off the uninitialised tail when the file is shorter than the limit.
    data.truncate(filled);
    return data;
}
} // namespace

PreviewContent PreviewContent::of(const QUrl& url)
{
    PreviewContent content;
    content.name = url.fileName();
    if (!FileOps::isLocal(url))
        return content;
    content.file = url;
    // Looked at by its bytes, following links, as opening it would.
    const QByteArray path = FileOps::encodedPath(url);
    struct stat status {
    };
    const bool exists = ::stat(path.constData(), &status) == 0;
    if (exists)
        content.modified
            = QDateTime::fromMSecsSinceEpoch(qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000);
    static const QMimeDatabase database;
    if (exists && S_ISDIR(status.st_mode)) {
        const QMimeType folder = database.mimeTypeForName(QStringLiteral("inode/directory"));
        content.folder = true;
        content.typeName = folder.comment();
        content.iconName = folder.iconName();
        content.genericIconName = QStringLiteral("folder");
        return content;
    }
    // By name only: sniffing the content would read whatever the name promises.
    const QMimeType type = database.mimeTypeForFile(content.name, QMimeDatabase::MatchExtension);
    content.typeName = type.comment();
    content.iconName = type.iconName();
    content.genericIconName = type.genericIconName();
    if (!exists || !S_ISREG(status.st_mode))
        return content;
    content.size = status.st_size;
    if (type.name().startsWith(QLatin1String("image/")))
        content.kind = Kind::image;
    else if (type.inherits(QStringLiteral("application/pdf")))
        content.kind = Kind::pdf;
    else if (type.inherits(QStringLiteral("text/plain"))) {
        // A text file that cannot be opened stays a card but keeps its type and size.
        if (const std::optional<QByteArray> start = readStart(url, textLimit)) {
            content.kind = Kind::text;
            // The limit counts bytes, so a multi-byte character cut at the end decodes to a
            // replacement character.
            content.text = QString::fromUtf8(*start);
        }
    }
    return content;
}

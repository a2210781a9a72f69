#include "App/FoldItemReader.h"

#include "Base/FileOps.h"

#include <QVarLengthArray>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The last path component, decoded; bytes that are not UTF-8 show as replacement characters. A
// stored path without "%" holds no escapes, so it is already the decoded one and the name is cut
// out of it without a decoding pass.
QString nameOf(const QUrl& url)
{
    const QString path = url.path(QUrl::PrettyDecoded);
    if (path.contains(QLatin1Char('%')))
        return url.fileName();
    return path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The name as the file system spells it, from the URL's own bytes; plain ASCII needs no
// conversion.
QVarLengthArray<char, 256> encoded(const QUrl& url, const QString& name)
{
    QVarLengthArray<char, 256> bytes;
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        bytes.reserve(name.size() + 1);
        for (const QChar c : name)
            bytes.append(char(c.unicode()));
    } else {
        const QByteArray converted = FileOps::encodedName(url);
        bytes.append(converted.constData(), converted.size());
    }
    bytes.append('\0');
    return bytes;
}

} // namespace

QList<FoldItem> FoldItemReader::read(const QUrl& folder, const QList<QUrl>& entries)
{
    m_types.followLocale();
    QList<FoldItem> items;
    items.reserve(entries.size());
    // Examining each entry by name inside the open folder spares the kernel a walk of the whole
    // path per entry.
    const QByteArray folderPath = FileOps::encodedPath(folder);
    const int directory
        = folderPath.isEmpty() ? -1 : ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QUrl& url : entries) {
        FoldItem item { url, nameOf(url), {}, std::nullopt };
        struct statx status {
        };
        if (directory >= 0
            && ::statx(directory, encoded(url, item.name).constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MTIME,
                   &status)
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

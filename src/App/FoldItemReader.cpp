#include "App/FoldItemReader.h"

#include "Base/ChildUrls.h"
#include "Base/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>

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

} // namespace

QList<FoldItem> FoldItemReader::read(
    int directory, const QUrl& folder, const FoldStore::Listed& listed, std::span<const FoldItem> before)
{
    m_types.followLocale();
    QList<FoldItem> items;
    items.reserve(listed.names.size() + listed.undecodable.size());
    ChildUrls<FoldItem> urls(folder, before);
    for (const QString& name : listed.names)
        items.append(examined(directory, urls.of(name), name, FileOps::bytesOfName(name).constData()));
    for (const QUrl& url : listed.undecodable)
        items.append(examined(directory, url, nameOf(url), FileOps::encodedName(url).constData()));
    return items;
}

FoldItem FoldItemReader::examined(int directory, QUrl url, QString name, const char* bytes)
{
    FoldItem item { std::move(url), std::move(name), {}, std::nullopt };
    // Examining each entry by name inside the open folder spares the kernel a walk of the whole
    // path per entry.
    struct statx status {
    };
    if (::statx(directory, bytes, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MTIME, &status) == 0) {
        item.kind = S_ISDIR(status.stx_mode) ? m_types.forFolder() : m_types.forName(item.name);
        item.modified = QDateTime::fromMSecsSinceEpoch(
            qint64(status.stx_mtime.tv_sec) * 1000 + status.stx_mtime.tv_nsec / 1000000, Qt::UTC);
    }
    return item;
}

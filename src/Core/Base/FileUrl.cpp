#include "Base/FileUrl.h"

namespace FileUrl
{

QUrl of(const QString& path)
{
    // QUrl::fromLocalFile escapes "%" and reads "//host/..." and drive letters; an absolute path
    // without those is taken as it is, which skips a search-and-replace and a new scheme per URL.
    if (!path.startsWith(u'/') || path.startsWith(u"//") || path.contains(u'%'))
        return QUrl::fromLocalFile(path);
    static const QUrl file = QUrl::fromLocalFile(QStringLiteral("/"));
    QUrl url = file;
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

} // namespace FileUrl

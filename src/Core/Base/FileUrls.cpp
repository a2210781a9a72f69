#include "Base/FileUrls.h"

namespace FileUrls
{

QUrl parent(const QUrl& url)
{
    const QUrl item = url.path().endsWith(QLatin1Char('/')) ? url.adjusted(QUrl::StripTrailingSlash) : url;
    return item.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

QString lastComponent(const QUrl& url)
{
    return url.adjusted(QUrl::StripTrailingSlash).fileName(QUrl::FullyDecoded);
}

QUrl appending(const QUrl& folder, const QString& name)
{
    QUrl result = folder.adjusted(QUrl::StripTrailingSlash);
    QString path = result.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    result.setPath(path + name, QUrl::DecodedMode);
    return result;
}

} // namespace FileUrls

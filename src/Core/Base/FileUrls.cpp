/*
 * Splits and joins file URLs purely in memory.
 */
#include "Base/FileUrls.h"

#include "Base/ChildUrls.h"

namespace FileUrls
{

QUrl parent(const QUrl& url)
{
    // Removing the file name cuts after the last slash, so "/a/b/" would otherwise yield "/a/b"
    // instead of "/a".
    const QUrl item = url.path().endsWith(QLatin1Char('/')) ? url.adjusted(QUrl::StripTrailingSlash) : url;
    return item.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

QString lastComponent(const QUrl& url)
{
    return url.adjusted(QUrl::StripTrailingSlash).fileName(QUrl::FullyDecoded);
}

QUrl appending(const QUrl& folder, const QString& name)
{
    return ChildUrlFormer(folder).of(name);
}

} // namespace FileUrls

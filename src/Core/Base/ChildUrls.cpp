/*
 * Joins a folder's decoded path, worked out once, to each child name.
 */
#include "Base/ChildUrls.h"

ChildUrlFormer::ChildUrlFormer(const QUrl& folder)
    : m_base(folder.adjusted(QUrl::StripTrailingSlash))
    , m_prefix(m_base.path(QUrl::FullyDecoded))
{
    if (!m_prefix.endsWith(QLatin1Char('/')))
        m_prefix += QLatin1Char('/');
}

QUrl ChildUrlFormer::of(const QString& name) const
{
    QUrl url = m_base;
    // Decoded mode takes a percent sign in a name literally.
    url.setPath(m_prefix + name, QUrl::DecodedMode);
    return url;
}

#pragma once

#include <QString>
#include <QUrl>

namespace FileUrl
{

// The same URL as QUrl::fromLocalFile(path), made faster for the common case of an absolute
// path with nothing to escape: for planning thousands of moves at once.
QUrl of(const QString& path);

} // namespace FileUrl

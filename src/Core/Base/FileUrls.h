#pragma once

#include <QString>
#include <QUrl>

// Plain operations on the path of a file URL, without touching the disk. A URL that is not
// local stays not local, so the checks that follow still refuse it.
namespace FileUrls
{

// The URL without its last path component: the folder that holds the item.
QUrl parent(const QUrl& url);

// The last path component, decoded.
QString lastComponent(const QUrl& url);

// The folder with one name appended as a non-directory component.
QUrl appending(const QUrl& folder, const QString& name);

} // namespace FileUrls

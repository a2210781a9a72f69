#pragma once

#include <QList>
#include <QUrl>

// What a fold panel hands to the desktop: files to open with their default applications, and
// files to copy.
namespace DesktopHandoff
{

// Opens one file or folder with its default application; false when nothing was launched.
bool open(const QUrl& url);
// Puts the files on the clipboard as file URLs, as paths and as a file manager's copy.
void copy(const QList<QUrl>& urls);

} // namespace DesktopHandoff

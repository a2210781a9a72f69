#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>

// The icon of a file as the desktop's icon theme draws its type: the type's own icon, else its
// generic one, else the toolkit's icon for files or folders. Types are found by name, never by
// reading the file.
namespace FileIcons
{
QIcon forType(const QString& iconName, const QString& genericIconName, bool folder = false);
QIcon forFile(const QUrl& url);
// The icon an application's desktop entry names: a theme icon, or a picture file given by its
// absolute path; else the generic icon of programs.
QIcon forApplication(const QString& icon);
} // namespace FileIcons

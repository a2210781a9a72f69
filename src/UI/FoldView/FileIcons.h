#pragma once

#include <QIcon>
#include <QString>

// The picture a file shows until, or instead of, its thumbnail: the icon theme's icon for the
// file's type, or a bundled one where no theme is installed. The type is guessed from the
// name alone, so drawing an icon never reads the file. Main thread only.
namespace FileIcons
{

QIcon forFile(const QString& path);

} // namespace FileIcons

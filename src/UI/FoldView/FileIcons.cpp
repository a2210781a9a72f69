/*
 * Looks up a file's icon by its MIME type and caches it under the type's name, so files of one
 * type share a single theme lookup.
 */
#include "UI/FoldView/FileIcons.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

QIcon FileIcons::forFile(const QString& path)
{
    static QHash<QString, QIcon> byType;
    static const QIcon file(QStringLiteral(":/fold/file.svg"));
    static const QIcon folder(QStringLiteral(":/fold/folder.svg"));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QFileInfo(path), QMimeDatabase::MatchExtension);
    const auto found = byType.constFind(type.name());
    if (found != byType.cend())
        return *found;
    const QIcon fallback = type.inherits(QStringLiteral("inode/directory")) ? folder : file;
    // Tries the type's icon, then its generic one, then the bundled picture.
    const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), fallback));
    byType.insert(type.name(), icon);
    return icon;
}

#include "UI/FileIcons.h"

#include "Base/FileOps.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

QIcon FileIcons::forType(const QString& iconName, const QString& genericIconName, bool folder)
{
    static const QFileIconProvider provider;
    const QIcon fallback = provider.icon(folder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    return QIcon::fromTheme(iconName, QIcon::fromTheme(genericIconName, fallback));
}

QIcon FileIcons::forFile(const QUrl& url)
{
    static const QMimeDatabase database;
    // The item is looked at by its bytes; its type comes from its name as shown.
    if (FileOps::isDirectory(url))
        return forType(QStringLiteral("folder"), QStringLiteral("folder"), true);
    const QMimeType type = database.mimeTypeForFile(url.fileName(), QMimeDatabase::MatchExtension);
    return forType(type.iconName(), type.genericIconName());
}

QIcon FileIcons::forApplication(const QString& icon)
{
    // Only a plain file is read: a named pipe would block the drawing.
    if (QFileInfo(icon).isAbsolute() && QFileInfo(icon).isFile())
        return QIcon(icon);
    return forType(icon, QStringLiteral("application-x-executable"));
}

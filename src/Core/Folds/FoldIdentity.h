#pragma once

#include <QMap>
#include <QString>

// Folds renamed outside the application, found by the inode numbers of their folders.
namespace FoldIdentity
{

// Old name to new name for each remembered name that is gone while a newly listed name carries
// its inode number. A name still listed is no rename, even for a new folder.
QMap<QString, QString> renames(const QMap<QString, quint64>& previous, const QMap<QString, quint64>& current);

} // namespace FoldIdentity

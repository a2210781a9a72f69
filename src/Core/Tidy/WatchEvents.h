#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Filters file-system event paths down to those that concern a listed folder.
namespace WatchEvents
{

// Keeps, in reported order and with duplicates, each path that is a listed folder itself or
// whose parent is one. Paths compare under canonical equivalence, case-sensitively, with no
// resolving of links or of "." and "..".
QStringList relevant(const QStringList& reported, const QSet<QString>& listedFolders);

// The folder of a reported path: the path without one trailing "/" and then without its last
// component; "/" for a path right under the root, empty for one without a "/".
QString parentOf(QString path);

// The folders a batch of relevant paths changed, in canonical form: each path's folder and the
// path itself, which may be a listed folder.
QSet<QString> changedFolders(const QStringList& relevant);

// The form in which paths are compared.
QString canonical(const QString& path);

} // namespace WatchEvents

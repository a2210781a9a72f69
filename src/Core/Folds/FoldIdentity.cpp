/*
 * Pairs vanished names with new ones in two passes, first indexing the added names by inode
 * number, then looking up each missing name's number.
 */
#include "Folds/FoldIdentity.h"

#include <QHash>

namespace FoldIdentity
{

QMap<QString, QString> renames(const QMap<QString, quint64>& previous, const QMap<QString, quint64>& current)
{
    QHash<quint64, QString> added;
    // When several new names share a number, the first in the map's sorted order wins.
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        if (!previous.contains(it.key()) && !added.contains(it.value()))
            added.insert(it.value(), it.key());
    QMap<QString, QString> result;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (current.contains(it.key()))
            continue;
        if (const auto found = added.constFind(it.value()); found != added.cend())
            result.insert(it.key(), *found);
    }
    return result;
}

} // namespace FoldIdentity

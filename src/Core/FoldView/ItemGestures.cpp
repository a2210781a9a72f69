/*
 * Works out which items an action covers and which actions and name the item area presents.
 */
#include "FoldView/ItemGestures.h"
#include "Base/Words.h"

QList<QUrl> ItemGestures::targets(const ItemSelection& selection, const QList<QUrl>& visible, const QUrl& item)
{
    // Acting on an unselected item ignores the selection without changing it. Selected items
    // missing from `visible` are dropped.
    if (selection.items.contains(item))
        return selection.ordered(visible);
    return { item };
}

QStringList ItemGestures::accessibilityActions(bool portal)
{
    QStringList names { Words::preview, Words::showInFileManager, QStringLiteral("Copy") };
    if (!portal)
        names << QStringLiteral("Rename") << QStringLiteral("Move to Trash");
    return names;
}

QString ItemGestures::areaLabel(const QString& foldName)
{
    return QStringLiteral("Files in ") + foldName;
}

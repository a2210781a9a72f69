#pragma once

#include "FoldView/ItemSelection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// What a pointer gesture or an assistive action on one item of the browser amounts to.
namespace ItemGestures
{

// A press must travel this far, in points, before it becomes a drag.
constexpr double dragDistance = 4;

constexpr bool isDrag(double dx, double dy)
{
    return dx * dx + dy * dy >= dragDistance * dragDistance;
}

// Ctrl stands for Command and wins over Shift.
constexpr ItemSelection::Click clickKind(bool ctrl, bool shift)
{
    if (ctrl)
        return ItemSelection::Click::toggle;
    return shift ? ItemSelection::Click::extend : ItemSelection::Click::replace;
}

// What an action on one item applies to: the visible selection in display order when the item
// is selected, else the item alone.
QList<QUrl> targets(const ItemSelection& selection, const QList<QUrl>& visible, const QUrl& item);

// The named actions an item offers to assistive technology, after its default action (open).
// A portal's items cannot be renamed or trashed from the panel.
QStringList accessibilityActions(bool portal);

// The item area's accessible name.
QString areaLabel(const QString& foldName);

} // namespace ItemGestures

#pragma once

#include <QPoint>
#include <QSize>

#include <algorithm>

// The icons of dragged items fan out 4 points right and down per item, from the fifth item on
// all at 16 points; each icon is 48 points square and the pointer holds the first one by its
// middle.
namespace DragFan
{
inline constexpr int iconSize = 48;
inline constexpr int step = 4;
inline constexpr int lastStep = 4;

constexpr QPoint offset(qsizetype index)
{
    const int k = int(std::min<qsizetype>(index, lastStep)) * step;
    return QPoint(k, k);
}
constexpr QSize imageSize(qsizetype count)
{
    const QPoint last = offset(std::max<qsizetype>(count - 1, 0));
    return QSize(iconSize + last.x(), iconSize + last.y());
}
constexpr QPoint hotSpot()
{
    return QPoint(iconSize / 2, iconSize / 2);
}
} // namespace DragFan

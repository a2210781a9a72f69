#pragma once

#include "Folds/Rect.h"

#include <QList>
#include <QSizeF>

// Geometry that keeps fold panels tidy: snapping moved and resized frames to the screen's
// margin, to other panels and to a grid, pushing frames off desktop widgets, and laying panels
// out in columns. Pure functions in the window system's y-up space; frames have positive sizes.
namespace FoldSnapping
{

// The lines an edge can snap to, in the order they were formed.
struct Lines {
    QList<double> xs; // vertical lines
    QList<double> ys; // horizontal lines
};

Lines candidates(const QList<Rect>& others, const Rect& bounds);
// How far to move on one axis: to the nearest line within the snap distance (the first formed
// on ties), otherwise so that gridValue lies on the grid counted from gridOrigin.
double offset(const QList<double>& edges, const QList<double>& lines, double gridOrigin, double gridValue);
// A moved frame snapped by its left or right and its top or bottom edge; the size is kept.
Rect moved(const Rect& frame, const QList<Rect>& others, const Rect& bounds);
// A resized frame with its right and bottom edges snapped; the top-left corner is kept.
Rect resized(const Rect& frame, const QList<Rect>& others, const Rect& bounds, QSizeF minSize, bool keepHeight);
// The frame moved beside the obstacles it overlaps, staying inside the bounds where it can.
Rect avoiding(const Rect& frame, const QList<Rect>& obstacles, const Rect& bounds);
// One frame per size, in columns from the top-left of the bounds, below any obstacle in the way.
QList<Rect> arranged(const QList<QSizeF>& sizes, const Rect& bounds, const QList<Rect>& obstacles);

} // namespace FoldSnapping

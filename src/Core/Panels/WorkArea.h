#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// The part of a screen that docks and panels of other programs leave free, worked out from the
// space they reserve along the edges of the whole display (in pixels, y downward).
namespace WorkArea
{
// What one window reserves: a width or height from each edge of the display, each along a
// range of the other axis (inclusive).
struct Strut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;

    // A strut given only as four widths reaches along the whole edge.
    static Strut wholeEdges(int left, int right, int top, int bottom, QSize display);
};

// `screen` less every reservation that reaches into it.
QRect freeArea(const QRect& screen, QSize display, const std::vector<Strut>& struts);

// The work area that lies on `screen` among per-screen work areas given in any order: the one
// sharing the most of the screen; absent when none touches it.
std::optional<QRect> onScreen(const QRect& screen, const std::vector<QRect>& areas);
} // namespace WorkArea

/*
 * Converts frames by flipping y about the first screen's bottom edge: on a 1920x1080 screen at the
 * origin, native y 780 with height 200 becomes y 100.
 */
#include "Panels/ScreenSpace.h"

#include <algorithm>
#include <cmath>

namespace
{
// Far beyond any real screen, well inside int.
constexpr double limit = 1'000'000;

int clamped(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}
} // namespace

Rect ScreenSpace::fromNative(const QRect& native, const QRect& first)
{
    const double bottom = first.y() + first.height();
    return Rect { double(native.x() - first.x()), bottom - (native.y() + native.height()), double(native.width()),
        double(native.height()) };
}

QRect ScreenSpace::toNative(const Rect& rect, const QRect& first)
{
    const int left = clamped(rect.minX() + first.x());
    const int top = clamped(first.y() + first.height() - rect.maxY());
    // Size is the difference of rounded edges, so frames that share an edge still meet after
    // rounding.
    const int width = std::max(0, clamped(rect.maxX() + first.x()) - left);
    const int height = std::max(0, clamped(first.y() + first.height() - rect.minY()) - top);
    return QRect(left, top, width, height);
}

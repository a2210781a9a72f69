#pragma once

#include <algorithm>
#include <optional>

// A rectangle in global screen coordinates, in points, with y growing upward: a frame's top
// is its maximum y.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;

    double minX() const { return std::min(x, x + width); }
    double maxX() const { return std::max(x, x + width); }
    double minY() const { return std::min(y, y + height); }
    double maxY() const { return std::max(y, y + height); }

    // True when the two share an area; rectangles that only touch along an edge do not intersect.
    bool intersects(const Rect& other) const
    {
        return std::max(minX(), other.minX()) < std::min(maxX(), other.maxX())
            && std::max(minY(), other.minY()) < std::min(maxY(), other.maxY());
    }

    // The common part of two rectangles; absent when they do not meet. Rectangles that only
    // touch share an edge of zero width or height.
    std::optional<Rect> intersected(const Rect& other) const
    {
        const double left = std::max(minX(), other.minX());
        const double right = std::min(maxX(), other.maxX());
        const double bottom = std::max(minY(), other.minY());
        const double top = std::min(maxY(), other.maxY());
        if (left > right || bottom > top)
            return std::nullopt;
        return Rect { left, bottom, right - left, top - bottom };
    }
};

/*
 * Places fold panels: snaps them to edges or a grid while they are moved or resized, pushes them
 * off obstacles and lays them out in columns. moved and resized take their lines from candidates
 * and the correction from offset; avoiding and arranged test against padded obstacles, so the
 * margin is kept without further sums. The y axis points up: maxY is the top edge, and a panel
 * hangs from it.
 */
#include "Panels/FoldSnapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace FoldSnapping
{

namespace
{

    constexpr double margin = 10; // inside the screen's edges, between panels, around obstacles
    constexpr double snapDistance = 32;
    constexpr double gridStep = 20;
    // Bounds the search for one panel; slides past a blocker and changes of column both count.
    constexpr int attemptsPerPanel = 100;
    constexpr int avoidingRounds = 6;

    Rect padded(const Rect& rect)
    {
        return { rect.minX() - margin, rect.minY() - margin, rect.maxX() - rect.minX() + 2 * margin,
            rect.maxY() - rect.minY() + 2 * margin };
    }

    QList<Rect> padded(const QList<Rect>& rects)
    {
        QList<Rect> result;
        result.reserve(rects.size());
        for (const Rect& rect : rects)
            result.append(padded(rect));
        return result;
    }

    // Shared edges count as inside.
    bool inside(const Rect& frame, const Rect& bounds)
    {
        return frame.minX() >= bounds.minX() && frame.maxX() <= bounds.maxX() && frame.minY() >= bounds.minY()
            && frame.maxY() <= bounds.maxY();
    }

    // The pointer leads into the given list and is valid only until that list changes.
    const Rect* firstIntersecting(const QList<Rect>& rects, const Rect& frame)
    {
        const auto found = std::ranges::find_if(rects, [&](const Rect& rect) { return rect.intersects(frame); });
        return found == rects.end() ? nullptr : &*found;
    }

} // namespace

Lines candidates(const QList<Rect>& others, const Rect& bounds)
{
    Lines lines { { bounds.minX() + margin, bounds.maxX() - margin },
        { bounds.minY() + margin, bounds.maxY() - margin } };
    // Each edge gives two lines, one flush with it and one a margin outside. A panel from x 100 to
    // 300 gives 100, 300, 90 and 310.
    for (const Rect& other : others) {
        lines.xs << other.minX() << other.maxX() << other.minX() - margin << other.maxX() + margin;
        lines.ys << other.minY() << other.maxY() << other.minY() - margin << other.maxY() + margin;
    }
    return lines;
}

// Returns the distance to add, not a position. The nearest line within snapDistance wins, even if
// a grid step is closer, and the earlier pair wins a tie. For an edge at 100, lines at 110 and 85
// give 10.
double offset(const QList<double>& edges, const QList<double>& lines, double gridOrigin, double gridValue)
{
    std::optional<double> nearest;
    for (const double edge : edges) {
        for (const double line : lines) {
            const double difference = line - edge;
            if (std::abs(difference) <= snapDistance && (!nearest || std::abs(difference) < std::abs(*nearest)))
                nearest = difference;
        }
    }
    if (nearest)
        return *nearest;
    // No line is in reach, so the grid decides: a value 47 from the origin rounds to 40 and gives
    // -7.
    const double fromOrigin = gridValue - gridOrigin;
    return std::round(fromOrigin / gridStep) * gridStep - fromOrigin;
}

Rect moved(const Rect& frame, const QList<Rect>& others, const Rect& bounds)
{
    const Lines lines = candidates(others, bounds);
    // The axes snap independently. Either edge may catch a line, but the grid counts from the
    // top-left corner of the bounds to that of the panel.
    const double dx = offset({ frame.minX(), frame.maxX() }, lines.xs, bounds.minX(), frame.minX());
    const double dy = offset({ frame.maxY(), frame.minY() }, lines.ys, bounds.maxY(), frame.maxY());
    return { frame.x + dx, frame.y + dy, frame.width, frame.height };
}

// The top-left corner stays put and only the right and bottom edges snap. The minimum size goes
// last and overrides a snap.
Rect resized(const Rect& frame, const QList<Rect>& others, const Rect& bounds, QSizeF minSize, bool keepHeight)
{
    const Lines lines = candidates(others, bounds);
    const double maxX = frame.maxX() + offset({ frame.maxX() }, lines.xs, bounds.minX(), frame.maxX());
    const double width = std::max(minSize.width(), maxX - frame.minX());
    if (keepHeight)
        return { frame.minX(), frame.minY(), width, frame.height };
    const double minY = frame.minY() + offset({ frame.minY() }, lines.ys, bounds.maxY(), frame.minY());
    const double height = std::max(minSize.height(), frame.maxY() - minY);
    // Measured from the top, so that a minimum height grows the panel downwards: top 500, bottom
    // 440 and minimum 100 give y 400.
    return { frame.minX(), frame.maxY() - height, width, height };
}

Rect avoiding(const Rect& frame, const QList<Rect>& obstacles, const Rect& bounds)
{
    const QList<Rect> blockers = padded(obstacles);
    Rect current = frame;
    // Leaving one blocker can lead into another, hence the rounds. After the last one the position
    // reached is returned without another test.
    for (int round = 0; round < avoidingRounds; ++round) {
        const Rect* blocker = firstIntersecting(blockers, current);
        if (!blocker)
            return current;
        const double width = current.width;
        const double height = current.height;
        // Right, left, below and above the blocker; the order decides between equal distances.
        const std::array<Rect, 4> beside { {
            { blocker->maxX(), current.y, width, height },
            { blocker->minX() - width, current.y, width, height },
            { current.x, blocker->minY() - height, width, height },
            { current.x, blocker->maxY(), width, height },
        } };
        QList<Rect> kept;
        std::ranges::copy_if(beside, std::back_inserter(kept), [&](const Rect& rect) { return inside(rect, bounds); });
        // If no side lies within the bounds, getting off the blocker matters more than staying
        // inside them.
        if (kept.isEmpty())
            kept = { beside.begin(), beside.end() };
        // min_element keeps the first of equal distances.
        current = *std::ranges::min_element(
            kept, {}, [&](const Rect& rect) { return std::hypot(rect.x - current.x, rect.y - current.y); });
    }
    return current;
}

// Columns from the top-left corner, each panel below the previous one. Placed panels block
// later ones like obstacles, so that after a panel fits nowhere the following ones can be
// searched for again from the first column without overlapping what is already placed. Only the
// first column may pass the right edge; a panel that fits nowhere goes to the top-left corner.
QList<Rect> arranged(const QList<QSizeF>& sizes, const Rect& bounds, const QList<Rect>& obstacles)
{
    struct Column {
        double x;
        // Empty until a panel is placed in the column.
        std::optional<double> widest;
    };

    const double top = bounds.maxY() - margin;
    QList<Rect> blockers = padded(obstacles);
    QList<Column> columns { { bounds.minX() + margin, std::nullopt } };
    qsizetype column = 0;
    double cursor = top;
    // Once set it stays set, so each later panel also starts at the first column.
    bool fromFirstColumn = false;
    QList<Rect> frames;
    frames.reserve(sizes.size());

    for (const QSizeF& size : sizes) {
        const double width = size.width();
        const double height = size.height();
        if (fromFirstColumn) {
            column = 0;
            cursor = top;
        }
        bool searchedFromFirst = fromFirstColumn;
        int attempts = 1;
        while (true) {
            const Rect candidate { columns[column].x, cursor - height, width, height };
            // The first column is exempt from the right edge, or a panel wider than the screen
            // would find no column.
            const bool outOfRoom = candidate.minY() < bounds.minY() + margin || attempts > attemptsPerPanel
                || (column > 0 && candidate.maxX() > bounds.maxX());
            if (!outOfRoom) {
                if (const Rect* blocker = firstIntersecting(blockers, candidate)) {
                    // The blocker's padding already holds the margin, so the panel can hang
                    // directly from its lower edge.
                    cursor = blocker->minY();
                    ++attempts;
                    continue;
                }
                frames.append(candidate);
                blockers.append(padded(candidate));
                cursor = candidate.minY() - margin;
                std::optional<double>& widest = columns[column].widest;
                if (!widest || width >= *widest)
                    widest = width;
                break;
            }

            const bool known = column + 1 < columns.size();
            // A known column keeps its place. A new one starts a margin after the widest panel: 10
            // + 200 + 10 gives 220. If the current column is still empty, this panel's own width
            // counts.
            const double nextX
                = known ? columns[column + 1].x : columns[column].x + columns[column].widest.value_or(width) + margin;
            cursor = top;
            if (attempts > attemptsPerPanel || nextX + width > bounds.maxX()) {
                // Gaps may remain further left, so the panel gets one fresh search from the first
                // column, with a new count of attempts.
                if (!searchedFromFirst) {
                    searchedFromFirst = fromFirstColumn = true;
                    column = 0;
                    attempts = 1;
                    continue;
                }
                // The second search failed too.
                frames.append({ bounds.minX() + margin, top - height, width, height });
                break;
            }
            if (!known)
                columns.append({ nextX, std::nullopt });
            ++column;
            ++attempts;
        }
    }
    return frames;
}

} // namespace FoldSnapping

/*
 * Computes panel frames from the layout, the bounds and the display key passed in, and keeps no
 * state between calls. The lookup in stored feeds opening, recorded and toggledHeight, each of
 * which supplies its own fallback when nothing usable is found.
 */
#include "Panels/PanelFrames.h"

#include <algorithm>

namespace PanelFrames
{

std::optional<Rect> stored(const FoldLayout& layout, const QString& key)
{
    if (layout.displays) {
        const auto it = layout.displays->constFind(key);
        // An implausible entry for this display falls through to the plain frame, exactly as a
        // missing one does.
        if (it != layout.displays->cend() && FoldLayout::isPlausible(*it))
            return *it;
    }
    if (FoldLayout::isPlausible(layout.frame))
        return layout.frame;
    return std::nullopt;
}

Rect withHeight(const Rect& frame, double height)
{
    // In y-up space the origin is the bottom edge, so it has to move for the top to stay: y 100
    // with height 260 has its top at 360, and a height of 40 gives y 320.
    return Rect { frame.minX(), frame.maxY() - height, frame.width, height };
}

Rect headerOf(const Rect& frame)
{
    return withHeight(frame, headerHeight);
}

Rect cascaded(const Rect& bounds, int index, double width, double height)
{
    // Index 9 gives 9 % 8 = 1, so one step of 28.
    const double step = (index % 8) * cascadeStep;
    return Rect { bounds.minX() + cascadeInset + step, bounds.maxY() - cascadeInset - step - height, width, height };
}

Rect opening(const std::optional<FoldLayout>& layout, const QString& key, const Rect& cascade)
{
    const Rect frame = (layout ? stored(*layout, key) : std::nullopt).value_or(cascade);
    return layout && layout->collapsed ? headerOf(frame) : frame;
}

Rect recorded(const FoldLayout& layout, const QString& key, const Rect& current)
{
    if (!layout.collapsed)
        return current;
    // Position and width come from where the panel stands now; only the height is taken from
    // storage, so the header's height does not replace the expanded one.
    return withHeight(current, stored(layout, key).value_or(current).height);
}

double toggledHeight(const FoldLayout& layout, const QString& key)
{
    if (!layout.collapsed)
        return headerHeight;
    return stored(layout, key).value_or(Rect { 0, 0, 0, defaultHeight }).height;
}

Rect reachable(const Rect& frame, const Rect& bounds, int index)
{
    const double width = std::min(bounds.width - 2 * cascadeInset, frame.width);
    const double height = std::min(bounds.height - 2 * cascadeInset, frame.height);
    return cascaded(bounds, index, width, height);
}

std::optional<qsizetype> screenHolding(const Rect& frame, const QList<Rect>& screens)
{
    std::optional<qsizetype> best;
    double bestArea = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const std::optional<Rect> shared = screens[i].intersected(frame);
        const double area = shared ? shared->width * shared->height : 0;
        // The strict comparison keeps the earlier screen on equal areas and passes over screens
        // sharing none.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

} // namespace PanelFrames

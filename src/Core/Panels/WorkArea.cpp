/*
 * Finds the usable part of a screen in two ways: freeArea trims it by the struts reserved along
 * the display's edges, and onScreen picks from work areas already computed. Ranges and QRect
 * corners are inclusive, hence the ones subtracted throughout.
 */
#include "Panels/WorkArea.h"

#include <algorithm>

namespace
{
bool overlaps(int start, int end, int low, int high)
{
    return start <= high && end >= low;
}
} // namespace

WorkArea::Strut WorkArea::Strut::wholeEdges(int left, int right, int top, int bottom, QSize display)
{
    const int lastX = display.width() - 1;
    const int lastY = display.height() - 1;
    return Strut { left, right, top, bottom, 0, lastY, 0, lastY, 0, lastX, 0, lastX };
}

QRect WorkArea::freeArea(const QRect& screen, QSize display, const std::vector<Strut>& struts)
{
    int left = screen.left();
    int right = screen.right();
    int top = screen.top();
    int bottom = screen.bottom();
    for (const Strut& s : struts) {
        // Struts count from the display's edge, not the screen's: a left strut of 40 does not
        // touch a screen starting at x 1920.
        if (s.left > 0 && s.left > screen.left() && overlaps(s.leftStartY, s.leftEndY, screen.top(), screen.bottom()))
            left = std::max(left, s.left);
        // With a display 1920 wide, a right strut of 40 takes columns 1880 to 1919, leaving 1879
        // as the last free one.
        if (s.right > 0 && display.width() - s.right <= screen.right()
            && overlaps(s.rightStartY, s.rightEndY, screen.top(), screen.bottom()))
            right = std::min(right, display.width() - s.right - 1);
        if (s.top > 0 && s.top > screen.top() && overlaps(s.topStartX, s.topEndX, screen.left(), screen.right()))
            top = std::max(top, s.top);
        if (s.bottom > 0 && display.height() - s.bottom <= screen.bottom()
            && overlaps(s.bottomStartX, s.bottomEndX, screen.left(), screen.right()))
            bottom = std::min(bottom, display.height() - s.bottom - 1);
    }
    // Reservations that leave nothing free are ignored altogether, so the result is not an
    // inverted rectangle.
    if (left > right || top > bottom)
        return screen;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::optional<QRect> WorkArea::onScreen(const QRect& screen, const std::vector<QRect>& areas)
{
    std::optional<QRect> best;
    qint64 bestShare = 0;
    for (const QRect& area : areas) {
        const QRect common = area.intersected(screen);
        const qint64 share = qint64(common.width()) * common.height();
        // Without overlap the share is 0, so such an area is not chosen; on ties the earlier one
        // stays.
        if (share > bestShare) {
            best = common;
            bestShare = share;
        }
    }
    return best;
}

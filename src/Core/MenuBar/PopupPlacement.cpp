#include "MenuBar/PopupPlacement.h"

#include <algorithm>

namespace PopupPlacement
{

QPoint topLeft(const QRect& anchor, const QSize& size, const QRect& screen, const QRect& workArea)
{
    const bool below = anchor.center().y() < screen.center().y();
    int x = anchor.center().x() - size.width() / 2;
    int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - size.height();
    // max() last, so that a popup too large for the work area keeps to its top-left corner.
    x = std::max(std::min(x, workArea.right() + 1 - size.width()), workArea.left());
    y = std::max(std::min(y, workArea.bottom() + 1 - size.height()), workArea.top());
    return { x, y };
}

} // namespace PopupPlacement

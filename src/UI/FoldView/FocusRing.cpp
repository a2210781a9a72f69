#include "UI/FoldView/FocusRing.h"

#include <QPainter>

namespace FocusRing
{

void paint(QPainter& painter, const QRectF& around, const QColor& colour)
{
    constexpr double width = 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen as well, so the stroke lies inside the outline.
    const QRectF outline = around.adjusted(2, 2, -2, -2);
    painter.drawRoundedRect(
        outline.adjusted(width / 2, width / 2, -width / 2, -width / 2), 8 - width / 2, 8 - width / 2);
    painter.restore();
}

} // namespace FocusRing

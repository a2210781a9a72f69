/*
 * Remembers the press that starts a resize and works out each new frame from it. begin() stores
 * the pointer and frame, moved() may then run any number of times without changing them, and end()
 * forgets them.
 */
#include "FoldView/GripDrag.h"

#include <utility>

namespace
{

// Raised to the minimum when smaller or equal, then lowered to the maximum.
double clamped(double value, double minimum, double maximum)
{
    if (value <= minimum)
        value = minimum;
    // Comes second, so the maximum wins if the minimum is larger.
    if (value > maximum)
        value = maximum;
    return value;
}

} // namespace

void GripDrag::begin(QPointF pointer, std::optional<QRectF> frame)
{
    if (frame)
        m_start = Start { pointer, *frame };
}

std::optional<QRectF> GripDrag::moved(QPointF pointer, QSizeF minimum, QSizeF maximum) const
{
    if (!m_start)
        return std::nullopt;
    return resized(m_start->frame, m_start->pointer, pointer, minimum, maximum);
}

bool GripDrag::end()
{
    // Reads and clears in one step, so a second call returns false.
    return std::exchange(m_start, std::nullopt).has_value();
}

QRectF GripDrag::resized(
    const QRectF& startFrame, QPointF startPointer, QPointF pointer, QSizeF minimum, QSizeF maximum)
{
    // The side grows by the pointer's travel since the press: a width of 300 pressed at x 500 and
    // dragged to 460 gives 260, or 280 if that is the minimum.
    const double width
        = clamped(startFrame.width() + (pointer.x() - startPointer.x()), minimum.width(), maximum.width());
    const double height
        = clamped(startFrame.height() + (pointer.y() - startPointer.y()), minimum.height(), maximum.height());
    return QRectF(startFrame.topLeft(), QSizeF(width, height));
}

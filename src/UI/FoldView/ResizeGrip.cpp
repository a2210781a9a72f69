/*
 * Turns a left-button drag on the grip into new geometry for the top-level window. The press hands
 * the pointer position and window frame to GripDrag, each move asks it for a frame given the size
 * limits, and the release ends the drag and calls onEnd.
 */
#include "UI/FoldView/ResizeGrip.h"

#include "UI/FoldView/PanelColors.h"

#include <QMouseEvent>
#include <QPainter>

ResizeGrip::ResizeGrip(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::CrossCursor);
}

void ResizeGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(PanelColors::tertiaryLabel(palette()), 1));
    // In the 16-point square, d = 12 runs from (4, 14) to (14, 4).
    const double right = width();
    const double bottom = height();
    // Three short diagonals, the longest outermost.
    for (const double d : { 4.0, 8.0, 12.0 })
        painter.drawLine(QPointF(right - d, bottom - 2), QPointF(right - 2, bottom - d));
}

void ResizeGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Global positions: the window moves under the pointer while it is resized.
    m_drag.begin(event->globalPosition(), QRectF(window()->geometry()));
}

void ResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* panel = window();
    const auto frame
        = m_drag.moved(event->globalPosition(), QSizeF(panel->minimumSize()), QSizeF(panel->maximumSize()));
    if (frame)
        panel->setGeometry(frame->toRect());
}

void ResizeGrip::mouseReleaseEvent(QMouseEvent* event)
{
    // The button is tested first, so releasing another button leaves the drag running.
    if (event->button() == Qt::LeftButton && m_drag.end())
        onEnd();
}

/*
 * Reports at most one action for a press, because the stored start point is cleared as soon as a
 * double-click, a move or a click is answered.
 */
#include "FoldView/HeaderPress.h"

#include <QLineF>

HeaderPress::Action HeaderPress::press(int clickCount, QPointF position)
{
    m_press.reset();
    if (clickCount == 2)
        return Action::doubleClick;
    m_press = position;
    return Action::none;
}

HeaderPress::Action HeaderPress::drag(QPointF position)
{
    // A distance of exactly 3 points is still no move.
    if (!m_press || QLineF(*m_press, position).length() <= moveThreshold)
        return Action::none;
    m_press.reset();
    return Action::startMove;
}

HeaderPress::Action HeaderPress::release(int clickCount)
{
    if (!m_press || clickCount != 1)
        return Action::none;
    m_press.reset();
    return Action::click;
}

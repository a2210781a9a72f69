#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The keyboard focus ring of a panel's fields: a rounded rectangle 2 points inside what it
// surrounds, stroked inside its outline at 2 points.
namespace FocusRing
{

void paint(QPainter& painter, const QRectF& around, const QColor& colour);

} // namespace FocusRing

#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// Paints drawings that views paint again unchanged at every showing (symbols, tiles) through
// pixmaps kept in the application's pixmap cache: copying pixels costs far less than filling
// antialiased paths, which for large shapes even hands work to other threads and waits for it.
namespace KeptPainting
{

// Paints what `draw` paints into a rectangle of `size` at (0, 0) at `topLeft` instead, through a
// pixmap kept under `key`, which must name everything the drawing depends on besides its size.
// The pixmap is drawn where the drawing falls within a device pixel, so it shows as the drawing
// would. Under a transform that turns or stretches, `draw` paints directly.
void paint(QPainter& painter, const QPointF& topLeft, const QSizeF& size, const QString& key,
    const std::function<void(QPainter&)>& draw);

} // namespace KeptPainting

/*
 * Draws through a cached pixmap when the painter only moves and scales evenly, and directly
 * otherwise. The position is split into a whole device pixel, where the pixmap goes, and a
 * fraction, which is drawn into the pixmap and forms part of its key.
 */
#include "UI/KeptPainting.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

namespace KeptPainting
{

void paint(QPainter& painter, const QPointF& topLeft, const QSizeF& size, const QString& key,
    const std::function<void(QPainter&)>& draw)
{
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    // A pixmap has a single pixel ratio, so it can stand only for an equal, positive scale on both
    // axes.
    if (device.type() > QTransform::TxScale || scale <= 0 || device.m22() != scale) {
        painter.save();
        painter.translate(topLeft);
        draw(painter);
        painter.restore();
        return;
    }
    // Where the drawing starts within a device pixel, in 64ths: the pixmap holds it at that
    // offset and is itself drawn on whole pixels.
    const QPointF at = device.map(topLeft);
    const QPointF whole(std::floor(at.x()), std::floor(at.y()));
    // At scale 1.5, an x of 10.25 maps to 15.375: whole 15, offset 24/64. Rounding bounds how many
    // variants one drawing can leave in the cache.
    const QPointF offset(std::round((at.x() - whole.x()) * 64) / 64, std::round((at.y() - whole.y()) * 64) / 64);
    const QString kept = QStringLiteral("%1|%2x%3|%4|%5,%6")
                             .arg(key)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(scale)
                             .arg(offset.x())
                             .arg(offset.y());
    QPixmap pixmap;
    if (!QPixmapCache::find(kept, &pixmap)) {
        pixmap = QPixmap(
            int(std::ceil(offset.x() + size.width() * scale)), int(std::ceil(offset.y() + size.height() * scale)));
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter onPixmap(&pixmap);
        // The painter works in logical units, so an offset of 0.375 pixels at scale 1.5 becomes
        // 0.25.
        onPixmap.translate(offset / scale);
        draw(onPixmap);
        onPixmap.end();
        QPixmapCache::insert(kept, pixmap);
    }
    // Mapped back because the painter applies its transform again.
    painter.drawPixmap(device.inverted().map(whole), pixmap);
}

} // namespace KeptPainting

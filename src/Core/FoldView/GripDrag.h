#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// A resize by the grip in a panel's bottom-right corner, in screen coordinates with y growing
// down. Every step is computed from the press, so clamping never accumulates, and the top-left
// corner stays where it was at the press.
class GripDrag
{
public:
    // A press with the pointer at `pointer`; without a window (`frame` absent) nothing is recorded.
    void begin(QPointF pointer, std::optional<QRectF> frame);
    // The frame for the pointer at `pointer`, each side clamped to the limits on its own; absent
    // while no resize is under way.
    std::optional<QRectF> moved(QPointF pointer, QSizeF minimum, QSizeF maximum) const;
    // The release: true once per recorded press, when the end is to be reported.
    bool end();

    static QRectF resized(
        const QRectF& startFrame, QPointF startPointer, QPointF pointer, QSizeF minimum, QSizeF maximum);

private:
    struct Start {
        QPointF pointer;
        QRectF frame;
    };
    std::optional<Start> m_start;
};

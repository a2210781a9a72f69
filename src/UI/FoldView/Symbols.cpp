/*
 * Draws named symbols as vectors. drawings() maps each name to a function that works in a 24 x 24
 * box, and Symbols::paint() finds the entry, scales the painter so that the box fits the
 * rectangle, and calls it. Symbols::paintKept() does the same through KeptPainting, and SymbolView
 * wraps paint() in a widget with a colour and rotation. Shapes with holes subtract one path from
 * another, so what lies beneath shows through.
 */
#include "UI/FoldView/Symbols.h"

#include "UI/KeptPainting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <map>

namespace
{

// Each symbol is drawn in a 24 x 24 box; the painter is scaled to the rectangle asked for.
using Drawing = std::function<void(QPainter&, const QColor&)>;

// Round caps add half the width beyond each end: the 2.6 chevron starting at x = 5 reaches x =
// 3.7.
QPen stroke(const QColor& colour, double width = 2)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void chevronDown(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.6));
    p.drawPolyline(QPolygonF({ QPointF(5, 9), QPointF(12, 16), QPointF(19, 9) }));
}

void link(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.save();
    p.translate(12, 12);
    // Negative angles turn anticlockwise, so the chain climbs to the right; its two links overlap
    // by one unit at the centre, from -0.5 to 0.5.
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-10, -3.5, 10.5, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(-0.5, -3.5, 10.5, 7), 3.5, 3.5);
    p.restore();
}

void nosign(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    // Each end lies about 7.8 from the centre and its cap adds 1.1, so the bar runs into the ring,
    // which covers 7.9 to 10.1, without poking out.
    p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
}

void lock(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 7.5);
    // Angles count anticlockwise from the right: the arc starts at 180 on the left, (8, 7.5), and
    // sweeps -180 over the top to (16, 7.5).
    shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
    shackle.lineTo(16, 11);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Starts at y = 11, where the shackle ends, and is drawn last to cover its lower caps.
    p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
}

void folderOutline(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 1.8));
    p.setBrush(Qt::NoBrush);
    QPainterPath folder;
    folder.moveTo(3, 7);
    folder.lineTo(3, 19);
    folder.lineTo(21, 19);
    folder.lineTo(21, 8);
    folder.lineTo(11, 8);
    folder.lineTo(9, 5);
    folder.lineTo(3, 5);
    folder.closeSubpath();
    p.drawPath(folder);
}

void questionmarkFolder(QPainter& p, const QColor& c)
{
    // Leaves the brush off, which the mark below needs: a brush would fill its open curve.
    folderOutline(p, c);
    p.setPen(stroke(c, 1.8));
    QPainterPath mark;
    mark.moveTo(10, 11.5);
    // From (10, 11.5) over the top to 60 degrees below the right, about (13, 13.2), from where the
    // line leads down to the stem.
    mark.arcTo(QRectF(10, 9.5, 4, 4), 180, -240);
    mark.lineTo(12, 15);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 17), 0.9, 0.9);
}

void exclamationTriangle(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({ QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5) }));
    p.drawLine(QPointF(12, 9), QPointF(12, 14.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 17.5), 1.2, 1.2);
}

void magnifyingGlass(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3.5, 3.5, 12, 12));
    // The ring's centre is (9.5, 9.5) and its radius 6, so it crosses the diagonal near 13.7;
    // starting at 14 joins the handle to it.
    p.drawLine(QPointF(14, 14), QPointF(20.5, 20.5));
}

void xmarkCircleFill(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath disc;
    disc.addEllipse(QRectF(2, 2, 20, 20));
    // Just the width, caps and joins of this pen count: the stroker turns it into an area to cut
    // out, and black is never painted.
    const QPen bar = stroke(Qt::black, 2.4);
    QPainterPathStroker stroker(bar);
    QPainterPath lines;
    lines.moveTo(8.5, 8.5);
    lines.lineTo(15.5, 15.5);
    lines.moveTo(15.5, 8.5);
    lines.lineTo(8.5, 15.5);
    p.drawPath(disc.subtracted(stroker.createStroke(lines)));
}

void ellipsisCircle(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (const double x : { 7.5, 12.0, 16.5 })
        p.drawEllipse(QPointF(x, 12), 1.5, 1.5);
}

void checkmarkCircleFill(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath disc;
    disc.addEllipse(QRectF(2, 2, 20, 20));
    QPainterPath tick;
    tick.moveTo(7.5, 12.5);
    tick.lineTo(10.8, 15.8);
    tick.lineTo(16.8, 8.8);
    p.drawPath(disc.subtracted(QPainterPathStroker(stroke(Qt::black, 2.4)).createStroke(tick)));
}

void minusCircle(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
}

QPainterPath eyeOutline()
{
    QPainterPath eye;
    eye.moveTo(2, 12);
    // The curve does not reach its control points: with y going 12, 5, 5, 12 the lid peaks at
    // 6.75.
    eye.cubicTo(QPointF(6, 5), QPointF(18, 5), QPointF(22, 12));
    eye.cubicTo(QPointF(18, 19), QPointF(6, 19), QPointF(2, 12));
    eye.closeSubpath();
    return eye;
}

// The eye filled, its iris a ring cut out around a filled pupil.
QPainterPath eyeFilled()
{
    QPainterPath ring;
    // Radius 4.6 stays inside the lids, which are 5.25 from the centre at their highest.
    ring.addEllipse(QPointF(12, 12), 4.6, 4.6);
    QPainterPath pupil;
    pupil.addEllipse(QPointF(12, 12), 2.6, 2.6);
    return eyeOutline().subtracted(ring.subtracted(pupil));
}

void eyeFill(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(eyeFilled());
}

void eyeSlashFill(QPainter& p, const QColor& c)
{
    QPainterPath gap;
    gap.moveTo(3, 1);
    // The cut runs above and to the right of the bar drawn below, so the clear strip shows on that
    // side.
    gap.lineTo(23, 21);
    QPainterPathStroker stroker(QPen(Qt::black, 4.4, Qt::SolidLine, Qt::RoundCap));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(eyeFilled().subtracted(stroker.createStroke(gap)));
    p.setPen(stroke(c, 2));
    p.drawLine(QPointF(4, 3), QPointF(20, 21));
}

void gridSquares(QPainter& p, const QColor& c, bool filled)
{
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    } else {
        p.setPen(stroke(c, 1.8));
        p.setBrush(Qt::NoBrush);
    }
    // Squares of 7 at 3.5 and 13.5 leave 3 between them and 3.5 on both sides of the box.
    for (const double x : { 3.5, 13.5 })
        for (const double y : { 3.5, 13.5 })
            p.drawRoundedRect(QRectF(x, y, 7, 7), 2, 2);
}

void squareGrid(QPainter& p, const QColor& c)
{
    gridSquares(p, c, false);
}

void squareGridFill(QPainter& p, const QColor& c)
{
    gridSquares(p, c, true);
}

// Two short edges above a card: a stack seen from the front.
void stackEdges(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 1.8));
    p.drawLine(QPointF(7, 4), QPointF(17, 4));
    p.drawLine(QPointF(5, 7.5), QPointF(19, 7.5));
}

void rectangleStackFill(QPainter& p, const QColor& c)
{
    stackEdges(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(3, 10.5, 18, 10.5), 2.5, 2.5);
}

void rectangleStackBadgeMinus(QPainter& p, const QColor& c)
{
    stackEdges(p, c);
    QPainterPath card;
    card.addRoundedRect(QRectF(3, 10.5, 18, 10.5), 2.5, 2.5);
    QPainterPath badge;
    // Cut with radius 5.5 here and painted with 4.5 below, so one clear unit separates the badge
    // from the card.
    badge.addEllipse(QPointF(18.5, 18.5), 5.5, 5.5);
    // Subtracting needs an area, so the card's outline is first turned into a filled path.
    QPainterPathStroker stroker(QPen(Qt::black, 1.8));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(stroker.createStroke(card).subtracted(badge));
    badge = QPainterPath();
    badge.addEllipse(QPointF(18.5, 18.5), 4.5, 4.5);
    QPainterPath minus;
    minus.addRect(QRectF(15.8, 17.7, 5.4, 1.6));
    p.drawPath(badge.subtracted(minus));
}

void squareStackUpFill(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 1.6));
    p.setBrush(Qt::NoBrush);
    // The rear squares are drawn as open lines ending at the edge of the square in front; a full
    // outline of the farthest would show through the unfilled middle one.
    p.drawPolyline(
        QPolygonF({ QPointF(7.5, 6), QPointF(7.5, 3), QPointF(21, 3), QPointF(21, 16.5), QPointF(18, 16.5) }));
    p.drawPolyline(QPolygonF({ QPointF(5, 9), QPointF(5, 6), QPointF(18, 6), QPointF(18, 19), QPointF(15, 19) }));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(2, 9, 13, 13), 2, 2);
}

void squareStackDownRight(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 2.5, 12.5, 12.5), 2, 2);
    p.drawPolyline(QPolygonF({ QPointF(18, 6), QPointF(18, 18), QPointF(6, 18) }));
    p.drawPolyline(QPolygonF({ QPointF(21.5, 9.5), QPointF(21.5, 21.5), QPointF(9.5, 21.5) }));
}

void folder(QPainter& p, const QColor& c)
{
    folderOutline(p, c);
}

void plus(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.4));
    p.drawLine(QPointF(12, 4), QPointF(12, 20));
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
}

// A four-pointed sparkle around `centre`.
QPainterPath sparkle(QPointF centre, double radius)
{
    // With radius 4.5 the control points sit 1.26 off the axes, which bends the sides inward to
    // about 1.76 from each axis halfway between points.
    const double waist = radius * 0.28;
    QPainterPath star;
    star.moveTo(centre + QPointF(0, -radius));
    star.quadTo(centre + QPointF(waist, -waist), centre + QPointF(radius, 0));
    star.quadTo(centre + QPointF(waist, waist), centre + QPointF(0, radius));
    star.quadTo(centre + QPointF(-waist, waist), centre + QPointF(-radius, 0));
    star.quadTo(centre + QPointF(-waist, -waist), centre + QPointF(0, -radius));
    return star;
}

void wandAndStars(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.4));
    p.drawLine(QPointF(3.5, 20.5), QPointF(14, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(sparkle(QPointF(17, 7), 4.5));
    p.drawPath(sparkle(QPointF(8.5, 5), 2.8));
    p.drawPath(sparkle(QPointF(19.5, 16), 2.8));
}

void arrowUturnBackward(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath turn;
    turn.moveTo(5, 9);
    turn.lineTo(14.5, 9);
    // Starts at the top of the circle, (15, 9), and goes clockwise through (20, 14) to (15, 19);
    // arcTo() first draws the half unit from 14.5.
    turn.arcTo(QRectF(10, 9, 10, 10), 90, -180);
    turn.lineTo(9, 19);
    p.drawPath(turn);
    p.drawPolyline(QPolygonF({ QPointF(9, 4.5), QPointF(4.5, 9), QPointF(9, 13.5) }));
}

// In its own colours, as the warning sign always is: the triangle in `c`, the mark dark.
void exclamationTriangleFill(QPainter& p, const QColor& c)
{
    // The pen in the fill's colour rounds the corners and widens the triangle by one unit.
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c);
    p.drawPolygon(QPolygonF({ QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5) }));
    const QColor mark(20, 20, 20);
    p.setPen(stroke(mark, 2.2));
    p.drawLine(QPointF(12, 9), QPointF(12, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QPointF(12, 17.3), 1.3, 1.3);
}

void arrowRight(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 2.2));
    p.drawLine(QPointF(4, 12), QPointF(20, 12));
    p.drawPolyline(QPolygonF({ QPointF(13, 5), QPointF(20, 12), QPointF(13, 19) }));
}

// Built on the first call and shared from then on. A new symbol needs an entry here, or paint()
// and paintKept() return false for its name.
const std::map<QString, Drawing>& drawings()
{
    static const std::map<QString, Drawing> table {
        { QStringLiteral("chevron.down"), chevronDown },
        { QStringLiteral("arrow.right"), arrowRight },
        { QStringLiteral("link"), link },
        { QStringLiteral("nosign"), nosign },
        { QStringLiteral("lock"), lock },
        { QStringLiteral("questionmark.folder"), questionmarkFolder },
        { QStringLiteral("exclamationmark.triangle"), exclamationTriangle },
        { QStringLiteral("magnifyingglass"), magnifyingGlass },
        { QStringLiteral("xmark.circle.fill"), xmarkCircleFill },
        { QStringLiteral("ellipsis.circle"), ellipsisCircle },
        { QStringLiteral("eye.fill"), eyeFill },
        { QStringLiteral("eye.slash.fill"), eyeSlashFill },
        { QStringLiteral("square.grid.2x2"), squareGrid },
        { QStringLiteral("square.grid.2x2.fill"), squareGridFill },
        { QStringLiteral("rectangle.stack.fill"), rectangleStackFill },
        { QStringLiteral("rectangle.stack.badge.minus"), rectangleStackBadgeMinus },
        { QStringLiteral("square.stack.3d.up.fill"), squareStackUpFill },
        { QStringLiteral("square.stack.3d.down.right"), squareStackDownRight },
        { QStringLiteral("folder"), folder },
        { QStringLiteral("plus"), plus },
        { QStringLiteral("wand.and.stars"), wandAndStars },
        { QStringLiteral("arrow.uturn.backward"), arrowUturnBackward },
        { QStringLiteral("exclamationmark.triangle.fill"), exclamationTriangleFill },
        { QStringLiteral("checkmark.circle.fill"), checkmarkCircleFill },
        { QStringLiteral("minus.circle"), minusCircle },
    };
    return table;
}

} // namespace

namespace Symbols
{

bool paint(const QString& name, QPainter& painter, const QRectF& rect, const QColor& colour)
{
    const auto drawing = drawings().find(name);
    // An unknown name leaves the painter untouched.
    if (drawing == drawings().end())
        return false;
    const double side = std::min(rect.width(), rect.height());
    // The drawings change pen, brush and transform, so the caller's state is put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 40 x 20 rectangle gives side 20: the box is centred, 10 in from the left, and scaled by
    // 20/24.
    painter.translate(rect.center() - QPointF(side / 2, side / 2));
    painter.scale(side / 24, side / 24);
    drawing->second(painter, colour);
    painter.restore();
    return true;
}

bool paintKept(const QString& name, QPainter& painter, const QRectF& rect, const QColor& colour)
{
    if (!drawings().contains(name))
        return false;
    // The key carries the alpha too, so two opacities of one colour stay apart. The callback draws
    // at the origin, as the position is passed separately.
    KeptPainting::paint(painter, rect.topLeft(), rect.size(),
        QStringLiteral("symbol|%1|%2").arg(name, colour.name(QColor::HexArgb)),
        [&](QPainter& onPixmap) { paint(name, onPixmap, QRectF(QPointF(), rect.size()), colour); });
    return true;
}

} // namespace Symbols

// The palette is read once, here; later changes arrive through setColour().
SymbolView::SymbolView(QString name, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_size(size)
    , m_colour(palette().color(QPalette::WindowText))
{
    setFixedSize(size);
}

void SymbolView::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void SymbolView::setRotation(double degrees)
{
    m_rotation = degrees;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Moves the origin to the pivot and back, so the rotation turns about that point; without
    // rotation the moves cancel.
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    painter.rotate(m_rotation);
    painter.translate(-(rect().center() + QPointF(0.5, 0.5)));
    // The result is ignored: an unknown name leaves the widget blank.
    Symbols::paint(m_name, painter, rect(), m_colour);
}

/*
 * Draws one item as a grid cell or a list row, and measures both forms for layout and for placing
 * the name. paint picks the form; each draws the picture and the name through drawBlurred, which
 * goes straight to the painter or through a blurred offscreen image. The measuring functions use
 * the same paddings as the drawing ones, so a change to one side has to be matched in the other.
 * Nothing is kept between calls: all that varies comes in with the item, the look and the box.
 */
#include "UI/FoldView/ItemPainter.h"

#include "UI/FoldView/BoxBlur.h"
#include "UI/FoldView/PanelColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <functional>

namespace
{

constexpr double picturePadding = 4; // around a grid picture
constexpr double stackSpacing = 4; // between a grid picture and its name
// Label padding is applied on both sides, so a label is 8 wider and 2 higher than its text.
constexpr double labelPadX = 4;
constexpr double labelPadY = 1;
constexpr double rowPadX = 6;
constexpr double rowPadY = 2;
constexpr double rowSpacing = 6;
constexpr double kindGap = 4;

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    if (color.alpha() == 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

// Draws through `draw` (in coordinates whose origin is rect's top left) and blurs the result
// when `radius` is not 0.
void drawBlurred(QPainter& painter, const QRectF& rect, double radius, const std::function<void(QPainter&)>& draw)
{
    if (radius <= 0) {
        // Saving the painter keeps the font, pen and origin that `draw` sets from reaching what is
        // painted next.
        painter.save();
        painter.translate(rect.topLeft());
        draw(painter);
        painter.restore();
        return;
    }
    // The blur spreads past the edges, so the canvas gets a border to hold it: a radius of 4 gives
    // ceil(6) + 1 = 7 on each side. A 64-point square then needs 78 points, or 156 pixels at a
    // ratio of 2.
    const double margin = std::ceil(1.5 * radius) + 1;
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QSizeF size = rect.size() + QSizeF(2 * margin, 2 * margin);
    QImage canvas((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    {
        // The block ends this painter before the canvas is read. It takes over hints and font but
        // not the pen, so `draw` has to set its own.
        QPainter inner(&canvas);
        inner.setRenderHints(painter.renderHints());
        inner.setFont(painter.font());
        inner.translate(margin, margin);
        draw(inner);
    }
    // The canvas is in device pixels, so the radius is scaled to match. The ratio is set again on
    // the result so that it is drawn at its size in points.
    QImage blurred = boxBlurred(canvas, radius * dpr);
    blurred.setDevicePixelRatio(dpr);
    painter.drawImage(rect.topLeft() - QPointF(margin, margin), blurred);
}

void drawPicture(QPainter& painter, const QRectF& square, const ItemPainter::Item& item)
{
    const bool hasThumbnail = !item.thumbnail.isNull();
    // A thumbnail takes precedence over the icon. The pixel size serves only for the proportions:
    // 200 by 100 in a square of 64 becomes 64 by 32, centred with 16 free above and below. Smaller
    // pictures are enlarged in the same way.
    const QSizeF native = hasThumbnail ? QSizeF(item.thumbnail.size()) : QSizeF(item.icon.size());
    if (native.isEmpty())
        return;
    const QSizeF fitted = native.scaled(square.size(), Qt::KeepAspectRatio);
    const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    if (hasThumbnail)
        painter.drawImage(target, item.thumbnail);
    else
        painter.drawPixmap(target, item.icon, QRectF(item.icon.rect()));
}

void paintCell(QPainter& painter, const QRectF& box, const ItemPainter::Item& item, const ItemPainter::Look& look)
{
    const QColor fill = ItemPainter::fillColor(look.palette, item.colors.fill);
    // A side of 64 gives a background of 72, which in a cell 100 wide starts 14 from the left.
    const double back = look.side + 2 * picturePadding;
    const QRectF backRect(box.x() + (box.width() - back) / 2, box.y(), back, back);
    // The background is drawn inside the blur, so its edges soften together with the picture.
    drawBlurred(painter, backRect, look.blur.thumbnail, [&](QPainter& p) {
        fillRounded(p, QRectF(0, 0, back, back), 6, fill);
        drawPicture(p, QRectF(picturePadding, picturePadding, look.side, look.side), item);
    });
    // While the item is being renamed its name is left out and the picture stays.
    if (item.renaming)
        return;
    const QFontMetricsF metrics(look.font);
    const QStringList lines = ItemPainter::nameLines(item.name, look.font, box.width() - 2 * labelPadX, 2);
    // The background behind the name is as wide as the widest line, not as the cell.
    double textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const QSizeF label(std::ceil(textWidth) + 2 * labelPadX, lines.size() * metrics.lineSpacing() + 2 * labelPadY);
    const QRectF labelRect(
        box.x() + (box.width() - label.width()) / 2, backRect.bottom() + stackSpacing, label.width(), label.height());
    drawBlurred(painter, labelRect, look.blur.name, [&](QPainter& p) {
        fillRounded(p, QRectF(QPointF(0, 0), label), 4, fill);
        p.setFont(look.font);
        p.setPen(ItemPainter::textColor(look.palette, item.colors.text));
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRectF(labelPadX, labelPadY + i * metrics.lineSpacing(), label.width() - 2 * labelPadX,
                           metrics.lineSpacing()),
                Qt::AlignHCenter | Qt::AlignTop, lines[i]);
    });
}

void paintRow(QPainter& painter, const QRectF& box, const ItemPainter::Item& item, const ItemPainter::Look& look)
{
    // The fill covers the whole row and stays sharp even when picture and name are blurred.
    fillRounded(painter, box, 5, ItemPainter::fillColor(look.palette, item.colors.fill));
    const QFontMetricsF metrics(look.font);
    const QRectF picture(box.x() + rowPadX, box.center().y() - look.side / 2.0, look.side, look.side);
    drawBlurred(painter, picture, look.blur.thumbnail,
        [&](QPainter& p) { drawPicture(p, QRectF(0, 0, look.side, look.side), item); });

    const double right = box.right() - rowPadX;
    double kindWidth = 0;
    QString kind;
    // The kind is placed first because the name gets what it leaves. It takes at most 40% of the
    // row, 80 of 200, and is elided beyond that.
    if (!item.renaming && !item.kind.isEmpty()) {
        kind = metrics.elidedText(item.kind, Qt::ElideRight, box.width() * 0.4);
        kindWidth = std::ceil(metrics.horizontalAdvance(kind));
        painter.setFont(look.font);
        painter.setPen(ItemPainter::textColor(look.palette, ItemLook::kindText(item.colors)));
        painter.drawText(
            QRectF(right - kindWidth, box.y(), kindWidth, box.height()), Qt::AlignRight | Qt::AlignVCenter, kind);
    }
    if (item.renaming)
        return;
    const double left = picture.right() + rowSpacing;
    // In a row 200 wide from x 0, with a side of 16 and a kind 40 wide, the name starts at 28 and
    // has 194 - 44 - 28 - 8 = 114 for its text. Without a kind its gap goes too, leaving 158.
    const double room = right - (kindWidth > 0 ? kindWidth + kindGap : 0) - left - 2 * labelPadX;
    if (room <= 0)
        return;
    const QString name = metrics.elidedText(item.name, Qt::ElideRight, room);
    const QSizeF label(
        std::ceil(metrics.horizontalAdvance(name)) + 2 * labelPadX, metrics.lineSpacing() + 2 * labelPadY);
    const QRectF labelRect(left, box.center().y() - label.height() / 2, label.width(), label.height());
    drawBlurred(painter, labelRect, look.blur.name, [&](QPainter& p) {
        p.setFont(look.font);
        p.setPen(ItemPainter::textColor(look.palette, item.colors.text));
        p.drawText(QRectF(QPointF(labelPadX, labelPadY), label - QSizeF(2 * labelPadX, 2 * labelPadY)),
            Qt::AlignLeft | Qt::AlignVCenter, name);
    });
}

} // namespace

QFont ItemPainter::calloutFont(const QFont& base)
{
    QFont font = base;
    // A font set in pixels reports no positive point size and is returned unchanged; 13 points
    // become 12.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 12.0 / 13.0);
    return font;
}

QColor ItemPainter::fillColor(const QPalette& palette, ItemLook::Fill fill)
{
    switch (fill) {
    case ItemLook::Fill::clear:
        return Qt::transparent;
    case ItemLook::Fill::selected:
        // The active group is named outright, so the result does not depend on the palette's
        // current group. Whether the window is active has already been settled in the choice of
        // `fill`.
        return palette.color(QPalette::Active, QPalette::Highlight);
    case ItemLook::Fill::unemphasizedSelected:
        return PanelColors::unemphasisedSelection(palette);
    }
    return Qt::transparent;
}

QColor ItemPainter::textColor(const QPalette& palette, ItemLook::Text text)
{
    switch (text) {
    case ItemLook::Text::primary:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case ItemLook::Text::selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case ItemLook::Text::secondary:
        return PanelColors::faded(palette.color(QPalette::Active, QPalette::WindowText), 0.5);
    }
    return palette.color(QPalette::WindowText);
}

double ItemPainter::itemHeight(FoldViewStyle style, int side, const QFont& font)
{
    const double line = QFontMetricsF(font).lineSpacing();
    // A row fits the taller of picture and label: side 16 and line spacing 15 give max(16, 17) + 4
    // = 21.
    if (style == FoldViewStyle::list)
        return std::ceil(std::max<double>(side, line + 2 * labelPadY) + 2 * rowPadY);
    // Two lines are reserved however short the name is, which keeps all cells equally high: side
    // 64 and line spacing 15 give 64 + 8 + 4 + 30 + 2 = 108.
    return std::ceil(side + 2 * picturePadding + stackSpacing + 2 * line + 2 * labelPadY);
}

QStringList ItemPainter::nameLines(const QString& name, const QFont& font, double width, int maxLines)
{
    const QFontMetricsF metrics(font);
    if (width <= 0 || maxLines <= 0)
        return {};
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // The layout breaks all lines but the last, at a word boundary or, in a word too long for the
    // width, anywhere. With maxLines 1 the loop does not run and the whole name is elided.
    while (lines.size() < maxLines - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(name.mid(line.textStart(), line.textLength()).trimmed());
    }
    // Counted from the layout, not from the trimmed strings, which have lost their spaces. If
    // "Quarterly report.pdf" breaks after the first word, 10 characters are used and the rest is
    // "report.pdf". A name that fits on the first line leaves no rest and adds no second line.
    int used = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        used += layout.lineAt(i).textLength();
    layout.endLayout();
    const QString rest = name.mid(used);
    if (!rest.isEmpty())
        lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
    return lines;
}

QRectF ItemPainter::nameRect(const QRectF& box, const Look& look)
{
    const double line = QFontMetricsF(look.font).lineSpacing();
    if (look.style == FoldViewStyle::list) {
        // The room reaches to the right padding and ignores the kind, which paintRow leaves out
        // during a rename: a row 200 wide with a side of 16 gives 166 from x 28.
        const double left = box.x() + rowPadX + look.side + rowSpacing;
        return { left, box.y(), box.right() - rowPadX - left, box.height() };
    }
    // The same top as that of the label in paintCell, but the height is for a single line and the
    // width is the whole cell.
    const double top = box.y() + look.side + 2 * picturePadding + stackSpacing;
    return { box.x(), top, box.width(), line + 2 * labelPadY + 4 };
}

void ItemPainter::paint(QPainter& painter, const QRectF& box, const Item& item, const Look& look)
{
    if (look.style == FoldViewStyle::list)
        paintRow(painter, box, item, look);
    else
        paintCell(painter, box, item, look);
}

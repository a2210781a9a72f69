/*
 * Draws a row of the move list in three parts: source text, arrow, destination text. paint() lets
 * the style draw the row's background, measures both texts, asks split() for their widths and then
 * lays the parts from left to right. split() depends on nothing but its three numbers, so the
 * sharing of space can be checked without a painter.
 */
#include "UI/TidyPreview/PlannedMoveDelegate.h"

#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/Symbols.h"
#include "UI/TidyPreview/PlannedMoveModel.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

// With a room of 100, widths 30 and 90 become 30 and 70, 80 and 40 become 60 and 40, and 80 and 90
// become 50 and 50.
std::pair<int, int> PlannedMoveDelegate::split(int room, int source, int destination)
{
    // A row narrower than the arrow and its gaps gives a negative room, which must not turn into
    // negative widths.
    room = std::max(room, 0);
    if (source + destination <= room)
        return { source, destination };
    const int half = room / 2;
    if (source <= half)
        return { source, room - source };
    // An odd room leaves its spare pixel to the destination: 101 is shared as 50 and 51.
    if (destination <= room - half)
        return { room - destination, destination };
    return { half, room - half };
}

QSize PlannedMoveDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), option.fontMetrics.height() + 8 };
}

void PlannedMoveDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With the text cleared the style paints background and selection but no name, which would
    // otherwise show beneath the one drawn below.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QPalette secondarySource = option.palette;
    secondarySource.setColor(QPalette::WindowText, text);

    const QString source = index.data(Qt::DisplayRole).toString();
    const QString destination = index.data(PlannedMoveModel::DestinationRole).toString();
    const QFontMetrics& metrics = option.fontMetrics;
    const QRect box = option.rect.adjusted(spacing, 0, -spacing, 0);
    const int sourceNatural = metrics.horizontalAdvance(source);
    const int destinationNatural = metrics.horizontalAdvance(destination);
    // A row 480 wide leaves 468 between its side gaps, and 442 for the texts after the arrow's 14
    // and two gaps of 6.
    const auto [sourceWidth, destinationWidth]
        = split(box.width() - arrowWidth - 2 * spacing, sourceNatural, destinationNatural);
    // A text given its whole width stands as it is: eliding to a rounded width could cut it.
    const auto shown = [&](const QString& full, int natural, int width) {
        return natural <= width ? full : metrics.elidedText(full, Qt::ElideMiddle, width);
    };

    painter->save();
    painter->setPen(text);
    QRect part(box.left(), box.top(), sourceWidth, box.height());
    painter->drawText(part, Qt::AlignLeft | Qt::AlignVCenter, shown(source, sourceNatural, sourceWidth));
    // QRect::right() is the last pixel inside the rectangle, hence the 1 before the gap.
    part = QRect(part.right() + 1 + spacing, box.top(), arrowWidth, box.height());
    // QRect::center() names a whole pixel, so 0.5 moves to its middle: a row from 0 with height 25
    // has centre 12, and the arrow spans 5.5 to 19.5.
    const QRectF arrow(part.left(), part.center().y() - arrowWidth / 2.0 + 0.5, arrowWidth, arrowWidth);
    Symbols::paint(QStringLiteral("arrow.right"), *painter, arrow, PanelColors::secondaryLabel(secondarySource));
    part = QRect(part.right() + 1 + spacing, box.top(), destinationWidth, box.height());
    painter->setPen(text);
    painter->drawText(part, Qt::AlignLeft | Qt::AlignVCenter, shown(destination, destinationNatural, destinationWidth));
    painter->restore();
}

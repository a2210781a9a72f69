/*
 * Paints a fold row from left to right, with `x` moving past the dot and the symbol to where the
 * name starts. The count is placed against the right edge before the name, because the name gets
 * whatever width is left between them and is elided to it. Colours come from the option's palette,
 * apart from a fold's own tint.
 */
#include "UI/MenuBar/FoldRowDelegate.h"

#include "Folds/FoldViewOptions.h"
#include "UI/FoldView/PanelColors.h"
#include "UI/FoldView/Symbols.h"
#include "UI/MenuBar/FoldRowsModel.h"
#include "UI/MenuBar/PanelFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 6;
constexpr int spacing = 8;
constexpr int dot = 10;
constexpr int symbolWidth = 16;

QFont nameFont()
{
    return PanelFonts::system(13);
}

QFont countFont()
{
    return PanelFonts::system(11);
}

} // namespace

int FoldRowDelegate::rowHeight()
{
    // Measured from the name's font, the larger of the two, so the height follows the font.
    return verticalPadding + QFontMetrics(nameFont()).height() + verticalPadding;
}

QSize FoldRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The gap belongs to the item's height but not to the painted row, which keeps hover
    // backgrounds of neighbouring rows apart.
    return { option.rect.width(), rowHeight() + gap };
}

void FoldRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& colours = option.palette;
    const QRect row(option.rect.left(), option.rect.top(), option.rect.width(), rowHeight());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Applies to everything drawn until the restore, so a disabled row fades as a whole.
    if (!(option.state & QStyle::State_Enabled))
        painter->setOpacity(0.5);
    if ((option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled)) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(row), 7, 7);
        painter->fillPath(shape, PanelColors::quaternaryFill(colours));
    }

    const QRect inner = row.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    int x = inner.left();
    const auto tint = PanelColors::tint(FoldTint(index.data(FoldRowsModel::TintRole).toInt()));
    painter->setPen(Qt::NoPen);
    QColor untinted = PanelColors::secondaryLabel(colours);
    // Scales the label colour's own alpha rather than replacing it: 0.5 becomes 0.2.
    untinted.setAlphaF(untinted.alphaF() * 0.4f);
    painter->setBrush(tint ? *tint : untinted);
    // QRect::center() rounds down to a whole pixel, so the half restores the middle of an odd
    // height: top 6 and height 17 give 14, then 14.5.
    painter->drawEllipse(QRectF(x, inner.center().y() + 0.5 - dot / 2.0, dot, dot));
    x += dot + spacing;

    Symbols::paint(index.data(FoldRowsModel::SymbolRole).toString(), *painter,
        QRectF(x, inner.center().y() + 0.5 - symbolWidth / 2.0, symbolWidth, symbolWidth),
        PanelColors::secondaryLabel(colours));
    x += symbolWidth + spacing;

    const QString count = index.data(FoldRowsModel::CountRole).toString();
    const QFontMetrics countMetrics(countFont());
    const int countWidth = countMetrics.horizontalAdvance(count);
    painter->setFont(countFont());
    // Text is drawn with the pen, which was switched off for the dot, so it has to be set again.
    painter->setPen(PanelColors::secondaryLabel(colours));
    painter->drawText(QRect(inner.right() + 1 - countWidth, inner.top(), countWidth, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter, count);

    // QRect::right() is one less than the true edge, hence the added 1. In a row 200 wide starting
    // at 0, the edge is 192 and `x` is 50, so a count 14 wide leaves the name 192 - 14 - 8 - 50 =
    // 120. A row too narrow gives 0 instead of a negative width.
    const int nameWidth = std::max(0, inner.right() + 1 - countWidth - spacing - x);
    const QFontMetrics nameMetrics(nameFont());
    painter->setFont(nameFont());
    painter->setPen(colours.color(QPalette::WindowText));
    painter->drawText(QRect(x, inner.top(), nameWidth, inner.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameWidth));
    painter->restore();
}

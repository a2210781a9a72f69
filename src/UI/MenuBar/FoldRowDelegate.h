#pragma once

#include <QStyledItemDelegate>

// Paints one row of the tray panel's fold list: the tint dot, the fold's or the portal's
// symbol, its name on one line and its item count, on a rounded background while hovered.
class FoldRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The row's height, and the gap below each row.
    static int rowHeight();
    static constexpr int gap = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

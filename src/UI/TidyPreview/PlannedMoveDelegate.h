#pragma once

#include <QStyledItemDelegate>

// Paints one planned move on one line: the file's name, an arrow in the secondary colour, and
// the fold with the name the file gets there, both shortened in the middle when they do not fit.
// Every row has the same height, so the list never measures its rows one by one.
class PlannedMoveDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int spacing = 6;
    static constexpr int arrowWidth = 14;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The widths the two texts get in `room`: each its own when both fit, else the shorter its
    // own up to half and the longer the rest.
    static std::pair<int, int> split(int room, int source, int destination);
};

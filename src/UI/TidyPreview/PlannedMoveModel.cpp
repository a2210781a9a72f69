/*
 * Holds the planned moves and turns one into its display, destination or screen reader text each
 * time a view asks. New moves replace the whole list through a model reset.
 */
#include "UI/TidyPreview/PlannedMoveModel.h"

#include "TidyPreview/TidyPreviewScreen.h"

PlannedMoveModel::PlannedMoveModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void PlannedMoveModel::setMoves(QList<PlannedMove> moves)
{
    // The list changes between the two reset calls, so that attached views drop their old indexes
    // and read the row count anew.
    beginResetModel();
    m_moves = std::move(moves);
    endResetModel();
}

int PlannedMoveModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_moves.size());
}

QVariant PlannedMoveModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_moves.size())
        return {};
    const PlannedMoveRow row = PlannedMoveRow::of(m_moves[index.row()]);
    switch (role) {
    case Qt::DisplayRole:
        return row.source;
    case DestinationRole:
        return row.destination;
    case Qt::AccessibleTextRole:
        return row.accessibleText;
    default:
        return {};
    }
}

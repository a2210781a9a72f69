/*
 * Serves fold rows to a list view. setRows() compares the incoming ids with the held ones and
 * picks between a full reset and single row updates, and data() then answers the view's questions
 * from the stored rows.
 */
#include "UI/MenuBar/FoldRowsModel.h"

#include <algorithm>

void FoldRowsModel::setRows(const QList<FoldRowContent>& rows)
{
    const bool sameFolds = rows.size() == m_rows.size()
        && std::ranges::equal(
            rows, m_rows, [](const FoldRowContent& a, const FoldRowContent& b) { return a.id == b.id; });
    if (!sameFolds) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // Both lists have the same length here, so one index fits both; ids a, b against b, a have
    // already taken the reset.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        Q_EMIT dataChanged(index(i), index(i));
    }
}

int FoldRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FoldRowsModel::data(const QModelIndex& index, int role) const
{
    // Turns away invalid, out-of-range and child indexes before the row number is used on m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FoldRowContent& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::AccessibleTextRole:
        return row.accessibleText;
    case IdRole:
        return row.id;
    case TintRole:
        return int(row.tint);
    case SymbolRole:
        return row.symbol;
    case CountRole:
        return row.count;
    default:
        return {};
    }
}

#pragma once

#include "MenuBar/StatusPanelContent.h"

#include <QAbstractListModel>

// The tray panel's fold list as rows for a list view. A new list with the same folds in the
// same order changes the rows in place; any other change lays the list out anew.
class FoldRowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TintRole, // FoldTint as an int
        SymbolRole,
        CountRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<FoldRowContent>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<FoldRowContent> m_rows;
};

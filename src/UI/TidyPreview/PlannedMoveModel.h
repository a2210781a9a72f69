#pragma once

#include "Tidy/PlannedMove.h"

#include <QAbstractListModel>
#include <QList>

// The planned moves as rows of one list: the file's name as its text, where it goes under
// DestinationRole, and the sentence a screen reader says. Rows are made when asked for, so
// a plan of thousands costs nothing until its rows show.
class PlannedMoveModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { DestinationRole = Qt::UserRole + 1 };

    explicit PlannedMoveModel(QObject* parent = nullptr);

    void setMoves(QList<PlannedMove> moves);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<PlannedMove> m_moves;
};

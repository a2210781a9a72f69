#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The result of every operation of the file mover, forward or undo; trashing a fold's items
// reports its failures as skipped entries too.
struct MoveReport {
    struct Moved {
        QUrl from;
        QUrl to;
        bool operator==(const Moved&) const = default;
    };
    struct Skipped {
        QUrl url;
        QString reason; // one or more full sentences, shown as they stand
        bool operator==(const Skipped&) const = default;
    };

    QList<Moved> moved; // in the order of moving
    QList<Skipped> skipped; // in the order met
    std::optional<QUuid> batchID; // the journal batch that recorded the moves

    bool operator==(const MoveReport&) const = default;
};

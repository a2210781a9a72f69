#pragma once

#include "Tidy/MoveReport.h"

#include <QString>

#include <optional>

// The result of an undo, as the shell and the tidy preview show it.
struct UndoOutcome {
    QString title;
    std::optional<QString> detail;

    bool operator==(const UndoOutcome&) const = default;

    // "Restored 1 Item", "Restored N Items", "Nothing Was Restored" or "Nothing to Restore".
    static QString titleFor(qsizetype restored, bool problems);
    // The outcome of an undone batch; `automaticTidyingTurnedOff` when the undo switched it off.
    static UndoOutcome of(const MoveReport& report, bool automaticTidyingTurnedOff);
    // The batch asked for is no longer the last one: nothing was moved.
    static UndoOutcome stale();
};

// Whether `report` is the batch that can be undone now (`undoable` is the mover's last batch).
bool isUndoable(const MoveReport& report, const std::optional<QUuid>& undoable);

#pragma once

#include "Tidy/MoveReport.h"
#include "Tidy/PlannedMove.h"
#include "Tidy/UndoOutcome.h"

#include <QList>
#include <QString>

#include <variant>

// What the tidy window is at: a plan to show, the report of the moves it ran, the outcome of
// undoing them, or a failure. It only ever moves forward; a new plan needs a new window.
namespace TidyPhase
{

// The planned moves in the planner's order; none shows "Nothing to Tidy".
struct Preview {
    QList<PlannedMove> moves;
    bool operator==(const Preview&) const = default;
};
struct Moved {
    MoveReport report;
    bool operator==(const Moved&) const = default;
};
struct Undone {
    UndoOutcome outcome;
    bool operator==(const Undone&) const = default;
};
struct Failed {
    QString title;
    QString reason;
    bool operator==(const Failed&) const = default;
};

} // namespace TidyPhase

using TidyPreviewPhase = std::variant<TidyPhase::Preview, TidyPhase::Moved, TidyPhase::Undone, TidyPhase::Failed>;

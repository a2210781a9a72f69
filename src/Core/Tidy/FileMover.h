#pragma once

#include "Base/BrimcoveError.h"
#include "Base/BrimcovePaths.h"
#include "Base/FileOps.h"
#include "Folds/Fold.h"
#include "Tidy/MoveJournal.h"
#include "Tidy/MoveReport.h"
#include "Tidy/PlannedMove.h"
#include "Tidy/TidyPlanner.h"

#include <QList>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

// The only code that moves the user's files between folders. Every move is an exclusive
// rename through `rename` and is journalled before and after it happens, so the last batch
// can be undone. Per-item problems become skipped entries with a full sentence; an operation
// fails only when it cannot start or end safely.
struct FileMover {
    BrimcovePaths paths;
    MoveJournal journal;
    FileOps::RenameFunction rename;
    // Whether a Desktop file is one that tidying may move, checked again right before each
    // planned move. Empty: the planner's own test, against the Desktop as the batch listed it.
    std::function<bool(const QUrl&)> isMovable = {};

    struct Undoable {
        QUuid id;
        int count = 0; // items still where the mover put them
        bool operator==(const Undoable&) const = default;
    };

    // Carries out a planned tidy into the folds.
    std::expected<MoveReport, BrimcoveError> execute(const QList<PlannedMove>& moves) const;

    // Moves items dropped onto a fold into its folder; a portal takes nothing.
    std::expected<MoveReport, BrimcoveError> move(const QList<QUrl>& items, const Fold& fold) const;

    // Moves items of a fold back onto the Desktop, before the fold is put in the Trash.
    std::expected<MoveReport, BrimcoveError> moveToDesktop(const QList<QUrl>& items, const Fold& fold) const;

    // Moves the items of the last batch back to the folders they came from, newest first.
    std::expected<MoveReport, BrimcoveError> undoLast() const;

    // The last batch, when any of its items is still where the mover put it.
    std::optional<Undoable> undoable() const;
    // The same for a batch the journal held, read earlier.
    static std::optional<Undoable> undoable(const std::optional<MoveJournal::Batch>& stored);

private:
    // Where a batch may put items: only emptying a fold may target the Desktop itself.
    enum class Target { folds, desktop };

    // The journalled engine through which every forward move passes.
    std::expected<void, BrimcoveError> run(QList<MoveJournal::Entry> entries, Target target, MoveReport& report) const;
};

#pragma once

#include "TidyPreview/TidyPreviewPhase.h"

#include <QList>
#include <QString>

#include <optional>

// What a button of the tidy window does.
enum class TidyCommand {
    close, // closes the window
    run, // carries out the plan shown
    undo, // undoes the batch of the report shown
    openSettings, // closes the window, then opens the settings
};

// The key a button answers besides a click.
enum class TidyButtonKey {
    none,
    defaultAction, // Return and Enter
    cancelAction, // Escape
};

struct TidyButton {
    QString title;
    TidyCommand command;
    TidyButtonKey key = TidyButtonKey::none;
    bool operator==(const TidyButton&) const = default;
};

// Everything the tidy window shows for one phase, top to bottom, decided apart from the widgets.
struct TidyPreviewScreen {
    enum class Kind {
        preview, // the planned moves
        nothingToTidy, // a plan without moves
        report, // what the run moved, with its problems
        message, // an undo's outcome or a failure
    };

    Kind kind = Kind::preview;
    QString headline;
    // The secondary text under the headline: the explanation, or a message's detail.
    std::optional<QString> text;
    // A message's detail can be selected and copied; an explanation cannot.
    bool textSelectable = false;
    // The report's skipped items, one per line, shown under "Problems:".
    std::optional<QString> problems;
    // Pushed to the trailing edge, in this order.
    QList<TidyButton> buttons;

    bool operator==(const TidyPreviewScreen&) const = default;

    bool listsMoves() const { return kind == Kind::preview; }
    // The command a key press (a Qt::Key) stands for on this screen, if any.
    std::optional<TidyCommand> commandForKey(int key) const;

    // `movesNothing`: no category, custom rule or age sweep is turned on; `undoable`: a report's
    // batch is still the one that can be undone.
    static TidyPreviewScreen of(const TidyPreviewPhase& phase, bool movesNothing, bool undoable);

    static inline const QString problemsHeading = QStringLiteral("Problems:");
};

// "1 File", else the count and " Files" (also for none).
QString fileCountText(qsizetype count);

// One row of the planned moves: the file's name, where it goes, and what a screen reader says.
struct PlannedMoveRow {
    QString source; // the file's name on the Desktop
    QString destination; // the fold's name, "/" and the file's name there
    QString accessibleText;

    bool operator==(const PlannedMoveRow&) const = default;

    static PlannedMoveRow of(const PlannedMove& move);
};

/*
 * Turns the phase of the tidy window into plain data: texts, buttons and the keys they answer.
 * TidyPreviewScreen::of tests the phase's alternatives in turn and builds one screen from the
 * match, and commandForKey later searches that screen's buttons, so the keys follow from which
 * buttons were put there. Nothing is kept between calls; a change of phase or of `undoable` shows
 * only in a newly built screen.
 */
#include "TidyPreview/TidyPreviewScreen.h"

#include "Tidy/SkippedList.h"

#include <Qt>

namespace
{

// Shared by each screen but the preview. No button beside it takes the cancel key, so Escape
// yields no command on those screens.
const TidyButton done { QStringLiteral("Done"), TidyCommand::close, TidyButtonKey::defaultAction };

TidyPreviewScreen message(const QString& title, const std::optional<QString>& detail)
{
    return { TidyPreviewScreen::Kind::message, title, detail, true, std::nullopt, { done } };
}

} // namespace

QString fileCountText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 File") : QString::number(count) + QStringLiteral(" Files");
}

std::optional<TidyCommand> TidyPreviewScreen::commandForKey(int key) const
{
    TidyButtonKey wanted = TidyButtonKey::none;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        wanted = TidyButtonKey::defaultAction;
    else if (key == Qt::Key_Escape)
        wanted = TidyButtonKey::cancelAction;
    else
        return std::nullopt;
    // The first button with the wanted key wins. Other keys have returned above, so `none` is
    // never searched for and a button without a key, such as "Undo Tidy", cannot be reached from
    // here.
    for (const TidyButton& button : buttons)
        if (button.key == wanted)
            return button.command;
    return std::nullopt;
}

TidyPreviewScreen TidyPreviewScreen::of(const TidyPreviewPhase& phase, bool movesNothing, bool undoable)
{
    if (const auto* preview = std::get_if<TidyPhase::Preview>(&phase)) {
        if (preview->moves.isEmpty()) {
            TidyPreviewScreen screen { Kind::nothingToTidy, QStringLiteral("Nothing to Tidy"), {}, false, {}, {} };
            if (movesNothing) {
                screen.text = QStringLiteral(
                    "No rules or file types are turned on. Choose what to tidy in Settings, then tidy again.");
                screen.buttons.append({ QStringLiteral("Open Settings…"), TidyCommand::openSettings });
            } else {
                screen.text = QStringLiteral("No file on the Desktop matches the rules and types you turned on.");
            }
            screen.buttons.append(done);
            return screen;
        }
        // Headline and button share this text: three moves give "3 Files Will Move" and "Move 3
        // Files".
        const QString count = fileCountText(preview->moves.size());
        return { Kind::preview, count + QStringLiteral(" Will Move"),
            QStringLiteral("Each file moves into a fold inside the Brimcove folder on your Desktop. Nothing has "
                           "moved yet, and you can undo it afterwards."),
            false, std::nullopt,
            { { QStringLiteral("Cancel"), TidyCommand::close, TidyButtonKey::cancelAction },
                { QStringLiteral("Move ") + count, TidyCommand::run, TidyButtonKey::defaultAction } } };
    }
    if (const auto* moved = std::get_if<TidyPhase::Moved>(&phase)) {
        TidyPreviewScreen screen { Kind::report, QStringLiteral("Moved ") + fileCountText(moved->report.moved.size()),
            {}, false, {}, {} };
        // Without skipped items `problems` stays absent rather than becoming an empty text.
        if (!moved->report.skipped.isEmpty())
            screen.problems = skippedList(moved->report);
        // Carries no key, so Return on a report closes it through "Done" and undoing takes a
        // click.
        if (undoable)
            screen.buttons.append({ QStringLiteral("Undo Tidy"), TidyCommand::undo });
        screen.buttons.append(done);
        return screen;
    }
    if (const auto* undone = std::get_if<TidyPhase::Undone>(&phase))
        return message(undone->outcome.title, undone->outcome.detail);
    // Failed is the one alternative left here; a further one added to the variant without its own
    // branch above would make std::get throw.
    const auto& failed = std::get<TidyPhase::Failed>(phase);
    return message(failed.title, failed.reason);
}

PlannedMoveRow PlannedMoveRow::of(const PlannedMove& move)
{
    const QString source = move.source.fileName();
    // Read from the destination, not copied from the source: the planner gives another candidate
    // name when the first is taken in the fold.
    const QString destination = move.destination.fileName();
    return { source, move.fold + QLatin1Char('/') + destination,
        source + QStringLiteral(" moves to ") + destination + QStringLiteral(" in ") + move.fold };
}

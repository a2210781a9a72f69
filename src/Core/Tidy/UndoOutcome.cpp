/*
 * Words the result of an undo from its move report and tells whether a batch can still be undone.
 * The title depends on the count of restored items, and on problems only when that count is zero;
 * the detail collects the problems and the notice about automatic tidying.
 */
#include "Tidy/UndoOutcome.h"

#include "Tidy/SkippedList.h"

#include <QStringList>

QString UndoOutcome::titleFor(qsizetype restored, bool problems)
{
    if (restored == 1)
        return QStringLiteral("Restored 1 Item");
    if (restored > 1)
        return QStringLiteral("Restored %1 Items").arg(restored);
    return problems ? QStringLiteral("Nothing Was Restored") : QStringLiteral("Nothing to Restore");
}

UndoOutcome UndoOutcome::of(const MoveReport& report, bool automaticTidyingTurnedOff)
{
    QStringList parts;
    if (!report.skipped.isEmpty())
        parts.append(QStringLiteral("Problems:\n") + skippedList(report));
    if (automaticTidyingTurnedOff)
        parts.append(QStringLiteral(
            "Automatic tidying was turned off. When you turn it back on, it only moves files added after that."));
    UndoOutcome outcome { titleFor(report.moved.size(), !report.skipped.isEmpty()), std::nullopt };
    // With nothing to tell, the detail stays absent rather than becoming an empty string; two
    // parts get a blank line between them.
    if (!parts.isEmpty())
        outcome.detail = parts.join(QStringLiteral("\n\n"));
    return outcome;
}

UndoOutcome UndoOutcome::stale()
{
    return { QStringLiteral("Undo No Longer Available"),
        QStringLiteral("A later move replaced this one as the last move. Choose Undo Last Move from the Brimcove "
                       "menu to undo that one instead.") };
}

bool isUndoable(const MoveReport& report, const std::optional<QUuid>& undoable)
{
    // The batch ID must be tested first: two absent optionals compare equal, so a report without a
    // batch would otherwise match when nothing is undoable.
    return report.batchID && !report.moved.isEmpty() && undoable == report.batchID;
}

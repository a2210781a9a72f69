/*
 * Builds the texts shown for automatic tidying and decides when the age sweep is due. Both report
 * notes go through one helper and differ only in their heading, while the failure texts put a
 * fixed sentence before the given description.
 */
#include "Tidy/TidyNotes.h"

#include "Tidy/SkippedList.h"

namespace TidyNotes
{

namespace
{

    constexpr qint64 sweepInterval = 86'400'000; // milliseconds: one day

    std::optional<QString> problems(const QString& heading, const MoveReport& report)
    {
        if (report.skipped.isEmpty())
            return std::nullopt;
        return heading + skippedList(report);
    }

} // namespace

std::optional<QString> afterPass(const MoveReport& report)
{
    return problems(QStringLiteral("Problems while tidying automatically:\n"), report);
}

std::optional<QString> afterSweep(const MoveReport& report)
{
    return problems(QStringLiteral("Problems while archiving old files:\n"), report);
}

QString notTurnedOn(const QString& description)
{
    return QStringLiteral("Automatic tidying was not turned on because the Desktop could not be listed: ")
        + description;
}

QString turnedOff(const QString& description)
{
    return QStringLiteral("Automatic tidying was turned off: ") + description;
}

QString sweepFailed(const QString& description)
{
    return QStringLiteral("Old files were not archived: ") + description;
}

bool isSweepDue(const std::optional<QDateTime>& lastSweep, const QDateTime& now)
{
    // Exactly 86,400,000 ms since the last sweep is due, 86,399,999 is not. A last sweep later
    // than `now` gives a negative span, so it is not due either.
    return !lastSweep || lastSweep->msecsTo(now) >= sweepInterval;
}

} // namespace TidyNotes

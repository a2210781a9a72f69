#pragma once

#include "Tidy/MoveReport.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The notes and problems of automatic tidying and of the daily age sweep.
namespace TidyNotes
{

// The note after an automatic pass or a sweep that moved files: absent (the note clears) when
// nothing was skipped, else the skipped items under a heading.
std::optional<QString> afterPass(const MoveReport& report);
std::optional<QString> afterSweep(const MoveReport& report);

// `description` is the error's description.
QString notTurnedOn(const QString& description);
QString turnedOff(const QString& description);
QString sweepFailed(const QString& description);

// The sweep runs when it never ran or last ran at least a day before `now`.
bool isSweepDue(const std::optional<QDateTime>& lastSweep, const QDateTime& now);

} // namespace TidyNotes

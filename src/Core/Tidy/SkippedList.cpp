/*
 * Turns the skipped items into text whose lines are joined without a trailing newline, so it can
 * follow a heading directly.
 */
#include "Tidy/SkippedList.h"

#include <QStringList>

QString skippedList(const MoveReport& report)
{
    QStringList lines;
    lines.reserve(report.skipped.size());
    for (const MoveReport::Skipped& item : report.skipped)
        lines.append(item.url.fileName() + QStringLiteral(": ") + item.reason);
    return lines.join(QLatin1Char('\n'));
}

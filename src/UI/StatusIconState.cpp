/*
 * Chooses the tray icon's look from two flags, and keeps the numbered flash message that can stand
 * in for the tooltip.
 */
#include "UI/StatusIconState.h"

StatusIconState StatusIconState::of(bool hasProblems, bool iconsHidden)
{
    if (hasProblems)
        return { QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning"),
            QStringLiteral("Brimcove, needs attention") };
    if (iconsHidden)
        return { QStringLiteral("eye.slash"), QStringLiteral("view-hidden"),
            QStringLiteral("Brimcove, desktop icons hidden") };
    return { QStringLiteral("rectangle.3.group"), QStringLiteral("user-desktop"), QStringLiteral("Brimcove") };
}

std::uint64_t StatusFlash::begin(const QString& text)
{
    message = text;
    showing = true;
    // Counts up before returning, so the first flash gets number 1.
    return ++generation;
}

bool StatusFlash::expire(std::uint64_t ofGeneration)
{
    // If flash 2 begins while flash 1 is waiting, expire(1) finds generation 2 and leaves the
    // newer message alone. A number that has already ended its flash is refused too, because
    // nothing is showing.
    if (!showing || ofGeneration != generation)
        return false;
    showing = false;
    message.clear();
    return true;
}

QString StatusFlash::toolTip(const StatusIconState& state, const QStringList& problems, const QString& note) const
{
    if (showing)
        return message;
    QStringList lines { state.accessibleText };
    lines += problems;
    if (!note.isEmpty())
        lines.append(note);
    return lines.join(QLatin1Char('\n'));
}

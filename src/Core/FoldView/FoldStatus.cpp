/*
 * Composes the status line. Passing or exceptional states each replace the whole line by an early
 * return; only when none applies is it joined from the portal mark, the item count and the sort
 * order.
 */
#include "FoldView/FoldStatus.h"

#include <QStringList>

QString itemCountText(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items");
}

QString foldStatus(const FoldStatusInputs& inputs)
{
    // Presence decides, not content, so a flash that is present but empty still replaces the line.
    if (inputs.flash)
        return *inputs.flash;
    if (inputs.refusingDrop)
        return QStringLiteral("Does Not Accept Drops");
    if (inputs.portalState == PortalState::Kind::unavailable)
        return QStringLiteral("Unavailable");
    if (inputs.portalState == PortalState::Kind::denied)
        return QStringLiteral("No Access");
    if (inputs.foldsRaised && inputs.isKey)
        return QStringLiteral("Esc Sends Folds Back");

    QStringList parts;
    if (inputs.isPortal)
        parts.append(QStringLiteral("Portal"));
    // Any character counts as a search here, a lone blank too, although the filter ignores it.
    const QString count = itemCountText(inputs.itemCount);
    // A portal sorted by kind whose search lets 3 of 12 items through reads "Portal · 3 of 12
    // items · by Kind".
    parts.append(
        inputs.search.isEmpty() ? count : QString::number(inputs.arrangedCount) + QStringLiteral(" of ") + count);
    // Sorting by name, the default, adds no part.
    if (inputs.sort == FoldSort::kind)
        parts.append(QStringLiteral("by Kind"));
    else if (inputs.sort == FoldSort::dateModified)
        parts.append(QStringLiteral("by Date"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

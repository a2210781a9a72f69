/*
 * Filters dropped URLs down to local files, then decides from what is left and from the fold
 * whether the panel takes them.
 */
#include "FoldView/DropDecision.h"

#include "Base/FileOps.h"

DropDecision DropDecision::of(const QList<QUrl>& urls, const std::optional<Fold>& fold)
{
    if (!fold)
        return {};
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (FileOps::isLocal(url))
            files.append(url);
    if (files.isEmpty())
        return {};
    // Tested after the filter, so a drop without local files is ignored on a portal too and not
    // refused.
    if (fold->portalID)
        return { Kind::refusedByPortal, {} };
    return { Kind::taken, files };
}

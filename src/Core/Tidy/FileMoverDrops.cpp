/*
 * Turns a list of items into journal entries that move them into a fold, or out of it to the
 * Desktop, and hands the batch to run. Both directions first check the fold as a whole, where a
 * failure ends the call with an error, then look at the items one by one, where a failure only
 * adds a skip with its reason. Nothing has moved while the loops choose names, and run receives
 * the report with those skips already in it.
 */
#include "Tidy/FileMover.h"

#include "Base/FileUrls.h"
#include "Base/UrlMemo.h"
#include "Folds/FreeName.h"
#include "Tidy/MoveReasons.h"
#include "Tidy/MoveSteps.h"

#include <QSet>

namespace
{

// A portal shows a folder where it is: nothing is moved into it or out of it.
MoveReport refusedByPortal(const QList<QUrl>& items, const Fold& portal)
{
    // The refusal is a normal report with every item skipped, not an error, so the caller can show
    // a reason for each.
    MoveReport report;
    const QString reason = BrimcoveError::portalReadOnly(portal.name).description();
    for (const QUrl& item : items)
        report.skipped.append({ item, reason });
    return report;
}

} // namespace

std::expected<MoveReport, BrimcoveError> FileMover::move(const QList<QUrl>& items, const Fold& fold) const
{
    if (fold.portalID)
        return refusedByPortal(items, fold);
    if (auto checked = paths.checkFoldsRoot(); !checked)
        return std::unexpected(checked.error());
    // The stat goes to the resolved path, so the device compared below is that of the folder
    // itself even when fold.url passes through a link.
    const auto foldReal = paths.isFoldFolder(fold.url) ? FileOps::realPath(fold.url) : std::nullopt;
    const auto foldInfo = foldReal ? FileOps::info(QUrl::fromLocalFile(*foldReal)) : std::nullopt;
    if (!foldInfo)
        return std::unexpected(BrimcoveError::foldMissing(fold.name));

    MoveReport report;
    // Shared by the whole batch: two items named a.txt from different folders both find the name
    // free on disk, because neither has moved yet.
    QSet<QString> reserved;
    QList<MoveJournal::Entry> entries;
    UrlMemo<std::optional<MoveJournal::Origin>> origins;
    for (const QUrl& item : items) {
        const auto skip = [&](const QString& reason) { report.skipped.append({ item, reason }); };
        if (!FileOps::isLocal(item)) {
            skip(MoveReasons::notLocal);
            continue;
        }
        const auto status = FileOps::info(item);
        if (!status) {
            skip(MoveReasons::gone);
            continue;
        }
        if (!S_ISREG(status->st_mode) && !S_ISDIR(status->st_mode)) {
            skip(MoveReasons::notFileOrFolder);
            continue;
        }
        // A rename cannot cross file systems, so such an item is turned away before it gets an
        // entry.
        if (status->st_dev != foldInfo->st_dev) {
            skip(MoveReasons::otherVolume);
            continue;
        }
        const auto& origin = origins.value(FileUrls::parent(item), MoveJournal::Origin::of);
        if (origin && origin->path == *foldReal) {
            skip(MoveReasons::alreadyInFold);
            continue;
        }
        // A folder cannot go into itself or below itself. With the fold at /d/A/B, the item /d/A
        // is skipped because the fold's path starts with /d/A/. The added slash keeps /d/A apart
        // from a fold at /d/AB.
        if (const auto real = FileOps::realPath(item);
            real && (*real == *foldReal || foldReal->startsWith(*real + QLatin1Char('/')))) {
            skip(MoveReasons::intoItself);
            continue;
        }
        const QUrl chosen = freeName(fold.url, FileUrls::lastComponent(item), FileOps::hasExtension(item), reserved);
        // An origin that could not be read passed the check for the same fold above and ends here
        // as gone, since an entry without it could not be undone.
        auto entry = origin ? MoveJournal::Entry::record(item, chosen, *origin) : std::nullopt;
        if (!entry) {
            skip(MoveReasons::gone);
            continue;
        }
        entries.append(std::move(*entry));
    }
    if (auto ran = run(std::move(entries), Target::folds, report); !ran)
        return std::unexpected(ran.error());
    return report;
}

std::expected<MoveReport, BrimcoveError> FileMover::moveToDesktop(const QList<QUrl>& items, const Fold& fold) const
{
    if (fold.portalID)
        return refusedByPortal(items, fold);
    if (auto checked = paths.checkFoldsRoot(); !checked)
        return std::unexpected(checked.error());
    if (!paths.isFoldFolder(fold.url))
        return std::unexpected(BrimcoveError::foldMissing(fold.name));
    const auto foldReal = FileOps::realPath(fold.url);

    MoveReport report;
    QSet<QString> reserved;
    QList<MoveJournal::Entry> entries;
    UrlMemo<std::optional<MoveJournal::Origin>> origins;
    for (const QUrl& item : items) {
        // One branch is nullopt, so the conditional makes a new optional, which the const
        // reference keeps alive for this round of the loop.
        const auto& origin = FileOps::isLocal(item) && FileOps::info(item)
            ? origins.value(FileUrls::parent(item), MoveJournal::Origin::of)
            : std::nullopt;
        // Without a real path for the fold no item can be shown to lie in it, so all are skipped.
        if (!origin || !foldReal || origin->path != *foldReal) {
            report.skipped.append({ item, MoveReasons::notInFold });
            continue;
        }
        // A name that cannot be decoded goes back under its own bytes, never a numbered variant.
        const QUrl chosen = hasDecodableName(item)
            ? freeName(paths.desktop, FileUrls::lastComponent(item), FileOps::hasExtension(item), reserved)
            : rawChild(paths.desktop, rawName(item));
        auto entry = MoveJournal::Entry::record(item, chosen, *origin);
        if (!entry) {
            report.skipped.append({ item, MoveReasons::gone });
            continue;
        }
        entries.append(std::move(*entry));
    }
    if (auto ran = run(std::move(entries), Target::desktop, report); !ran)
        return std::unexpected(ran.error());
    return report;
}

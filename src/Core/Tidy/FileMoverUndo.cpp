/*
 * Takes back the last recorded batch, item by item, and keeps in the journal what could not be
 * taken back. The lock comes first, then the undoable entries are read and written again as a
 * fresh batch, and only then do items move. Each return is recorded as a removal line before the
 * next item is tried, and the entries left over are saved at the end. Items that cannot go back
 * are reported with a reason and do not stop the rest, but a removal that cannot be recorded does.
 */
#include "Tidy/FileMover.h"

#include "Base/FileUrls.h"
#include "Base/Log.h"
#include "Base/UrlMemo.h"
#include "Folds/FreeName.h"
#include "Tidy/MoveReasons.h"
#include "Tidy/MoveSteps.h"

#include <QFileInfo>
#include <QSet>

namespace
{

// Whether the folder is a fold folder or the Desktop, on real paths.
bool isFoldOrDesktop(const QUrl& folder, const BrimcovePaths& paths)
{
    const auto real = FileOps::realPath(folder);
    if (!real)
        return false;
    // Only a direct child of the root counts: with the root at /h/Folds, /h/Folds/A passes and
    // /h/Folds/A/B does not.
    const auto rootReal = FileOps::realPath(paths.foldsRoot());
    if (rootReal && QFileInfo(*real).path() == *rootReal && FileOps::isDirectory(folder))
        return true;
    // The folder's path is known here, so a Desktop that cannot be resolved compares unequal.
    return FileOps::realPath(paths.desktop) == real;
}

} // namespace

std::expected<MoveReport, BrimcoveError> FileMover::undoLast() const
{
    // Must live until the function returns, so that the final save is still under the lock. It may
    // hold a null pointer where locking is impossible, and the undo then runs without one.
    const auto held = journal.lock(false);
    if (!held)
        return std::unexpected(held.error());
    auto read = journal.undoable();
    if (!read)
        return std::unexpected(read.error());
    MoveReport report;
    if (!*read)
        return report;
    if (auto checked = paths.checkFoldsRoot(); !checked)
        return std::unexpected(checked.error());
    MoveJournal::Batch batch = std::move(**read);
    // Removal lines name entries by their index in the batch as written here, so the list must
    // keep its order and length until the loop is over.
    const auto progress = journal.begin(batch);
    if (!progress)
        return std::unexpected(progress.error());

    OpenFolders folders(paths);
    UrlMemo<bool> putPlaces;
    UrlMemo<std::optional<MoveJournal::Origin>> origins;
    bool stopped = false;
    QList<bool> movedBack(batch.entries.size(), false);
    // Last move first. If D/x was moved and then D itself, D has to be back before x can find the
    // folder it came from.
    for (qsizetype i = batch.entries.size() - 1; i >= 0; --i) {
        const MoveJournal::Entry& entry = batch.entries[i];
        const auto skip = [&](const QString& reason) { report.skipped.append({ entry.destination, reason }); };
        if (stopped) {
            skip(MoveReasons::stopped);
            continue;
        }
        const auto identity = MoveJournal::Identity::of(entry.destination);
        if (!identity || !identity->matches(entry.identity)) {
            // An undo stopped midway (killed, or the disk full) left this item back where it came from.
            if (const auto home = MoveJournal::Identity::of(entry.source);
                home && home->matches(entry.identity) && entry.parentIsUnchanged()) {
                movedBack[i] = true;
                report.moved.append({ entry.destination, entry.source });
                if (!progress->removed(i)) {
                    report.skipped.append({ entry.source, MoveReasons::movedBackUnrecorded });
                    stopped = true;
                }
                continue;
            }
            // Something else at the destination means the item was replaced; nothing there means
            // it has left.
            skip(FileOps::info(entry.destination) ? MoveReasons::replaced : MoveReasons::notWherePut);
            continue;
        }
        if (!putPlaces.value(FileUrls::parent(entry.destination),
                [&](const QUrl& folder) { return isFoldOrDesktop(folder, paths); })) {
            skip(MoveReasons::notWherePut);
            continue;
        }
        if (!entry.parentIsUnchanged(origins.value(FileUrls::parent(entry.source), MoveJournal::Origin::of))) {
            skip(MoveReasons::originChanged);
            continue;
        }
        const QUrl folder = FileUrls::parent(entry.source);
        const int from = folders.destination(FileUrls::parent(entry.destination), true);
        const int into = folders.origin(entry.parentPath, entry.parentIdentity);
        if (from < 0 || into < 0) {
            skip(from < 0 ? MoveReasons::notWherePut : MoveReasons::originChanged);
            continue;
        }
        const QString name = FileUrls::lastComponent(entry.source);
        const bool split = FileOps::hasExtension(entry.destination);
        const bool numbered = hasDecodableName(entry.source);
        // Each call looks at the folder afresh, with an empty set, because earlier items have
        // already moved. A name that cannot be decoded gets no variant and is tried only under its
        // own source URL.
        const auto nextName = [&]() -> std::optional<QUrl> {
            QSet<QString> reserved;
            return numbered ? std::optional(freeName(folder, name, split, reserved)) : std::nullopt;
        };
        const auto moved = moveWithRetries(
            rename, placeIn(from, entry.destination), into, nextName().value_or(entry.source), nextName);
        if (!moved) {
            skip(moved.error().description());
            continue;
        }
        const QUrl target = *moved;
        movedBack[i] = true;
        report.moved.append({ entry.destination, target });
        // The item is back even when its line fails, so it is listed as moved and also as skipped
        // with that reason. Going on would pile up more returns the journal does not know of.
        if (!progress->removed(i)) {
            report.skipped.append({ target, MoveReasons::movedBackUnrecorded });
            stopped = true;
        }
    }
    // The side file already holds every removal; folding it in keeps the journal whole.
    if (movedBack.contains(true) && !stopped) {
        // If entries 0 and 2 of three went back, only entry 1 is kept. When all went back an empty
        // batch is saved, and the next undo finds nothing to do.
        QList<MoveJournal::Entry> left;
        for (qsizetype i = 0; i < batch.entries.size(); ++i)
            if (!movedBack[i])
                left.append(batch.entries[i]);
        batch.entries = std::move(left);
        if (auto saved = journal.save(batch); !saved)
            qCCritical(lcApp, "The undone batch was not written into the journal: %s",
                logText(saved.error().description()).constData());
    }
    return report;
}

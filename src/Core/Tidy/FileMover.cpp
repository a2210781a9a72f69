#include "Tidy/FileMover.h"

#include "Base/DirectoryNames.h"
#include "Base/FileUrls.h"
#include "Base/Log.h"
#include "Base/UrlMemo.h"
#include "Folds/FreeName.h"
#include "Folds/NameRules.h"
#include "Tidy/DesktopSnapshot.h"
#include "Tidy/MoveReasons.h"
#include "Tidy/MoveSteps.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace
{

// The destination with its "." and ".." segments resolved; other URLs as they are.
QUrl resolved(const QUrl& url)
{
    if (!FileOps::isLocal(url))
        return url;
    QUrl result = url;
    result.setPath(QDir::cleanPath(url.path(QUrl::FullyDecoded)), QUrl::DecodedMode);
    return result;
}

// The names in a folder, none for one not made yet; absent when it cannot be listed.
std::optional<QSet<QString>> namesIn(const QUrl& folder)
{
    const auto listed = DirectoryNames::raw(FileOps::encodedPath(folder));
    if (!listed)
        return listed.error() == ENOENT ? std::optional(QSet<QString>()) : std::nullopt;
    const QStringList names = DirectoryNames::decoded(*listed);
    return QSet<QString>(names.begin(), names.end());
}

} // namespace

std::expected<MoveReport, BrimcoveError> FileMover::execute(const QList<PlannedMove>& moves) const
{
    if (auto checked = paths.checkFoldsRoot(); !checked)
        return std::unexpected(checked.error());
    MoveReport report;
    QHash<QString, QSet<QString>> reservedByFold;
    // Each fold folder's names as listed once; a plan can be minutes old, so its free names
    // are chosen again against these.
    QHash<QUrl, std::optional<QSet<QString>>> presentByFold;
    QList<MoveJournal::Entry> entries;
    const auto desktopReal = FileOps::realPath(paths.desktop);
    // Read afresh, never taken from the plan: the Desktop may have changed since planning.
    const DesktopSnapshot desktop(desktopReal.value_or(QString()));
    UrlMemo<std::optional<MoveJournal::Origin>> origins;
    const QString rootPath = QDir::cleanPath(FileOps::localPath(paths.foldsRoot()));
    for (const PlannedMove& move : moves) {
        const auto skip = [&](const QString& reason) { report.skipped.append({ move.source, reason }); };
        const QUrl destination = resolved(move.destination);
        const QUrl folder = FileUrls::parent(destination);
        if (NameRules::sanitised(move.fold) != move.fold || !FileOps::isLocal(destination)
            || folder.path(QUrl::FullyDecoded) != rootPath + QLatin1Char('/') + move.fold) {
            skip(MoveReasons::notTheFold(move.fold));
            continue;
        }
        const auto& origin = origins.value(FileUrls::parent(move.source), MoveJournal::Origin::of);
        if (!origin || !desktopReal || origin->path != *desktopReal) {
            skip(MoveReasons::notOnDesktop);
            continue;
        }
        const QByteArray name = rawName(move.source);
        const auto checked = desktop.check(name);
        if (checked.verdict == DesktopSnapshot::Verdict::gone) {
            skip(MoveReasons::goneFromDesktop);
            continue;
        }
        const bool movable = isMovable ? isMovable(move.source)
                                       : checked.verdict == DesktopSnapshot::Verdict::movable
                && !FileOps::localPath(move.source).endsWith(QLatin1Char('/'));
        if (!movable) {
            skip(MoveReasons::notMovable);
            continue;
        }
        auto present = presentByFold.find(folder);
        if (present == presentByFold.end())
            present = presentByFold.insert(folder, namesIn(folder));
        QSet<QString>& reserved = reservedByFold[NameRules::clashForm(move.fold)];
        const QString wanted = FileUrls::lastComponent(destination);
        const QUrl chosen
            = *present ? freeName(folder, wanted, true, reserved, **present) : freeName(folder, wanted, true, reserved);
        entries.append(
            { move.source, chosen, MoveJournal::Identity::of(checked.status, desktop.folder(), name.constData()),
                origin->path, origin->identity, false });
    }
    if (auto ran = run(std::move(entries), Target::folds, report); !ran)
        return std::unexpected(ran.error());
    return report;
}

std::expected<void, BrimcoveError> FileMover::run(
    QList<MoveJournal::Entry> entries, Target target, MoveReport& report) const
{
    if (entries.isEmpty())
        return {};
    const auto held = journal.lock();
    if (!held)
        return std::unexpected(held.error());
    // Kept as bytes: decoding is needed only when this batch moves nothing.
    const auto previous = journal.contents().value_or(std::nullopt);
    MoveJournal::Batch batch { QUuid::createUuid(), std::move(entries) };
    const auto progress = journal.begin(batch);
    if (!progress)
        return std::unexpected(progress.error());

    const auto desktopReal = FileOps::realPath(paths.desktop);
    OpenFolders folders(paths);
    UrlMemo<bool> isDesktop;
    // Fold folders made sure of in this batch, with their identity at that moment. Moves go
    // into the folder opened then, wherever it is now, so its place is confirmed only every
    // `confirmEvery` moves and when the batch ends: one that still has its identity is the
    // same folder.
    struct Ensured {
        MoveJournal::Identity identity;
        int moves = 0; // since it was last confirmed
        QList<qsizetype> unconfirmed; // entries moved into it since then
    };
    QHash<QUrl, Ensured> ensured;
    QList<bool> takenBack(batch.entries.size(), false);
    bool stopped = false;
    // A fold folder found moved away took the items moved into it since it was last confirmed,
    // which the journal records at the fold's place. Each goes back where it came from; one
    // that cannot (its name there taken, its folder changed) stays and is recorded where it is
    // now, so undo still finds it. Either way it is reported with `reason`.
    const auto takeBack = [&](const QUrl& folder, Ensured& known, const QString& reason) {
        const QList<qsizetype> items = std::exchange(known.unconfirmed, {});
        const int holder = folders.destination(folder, false);
        const auto now = currentPlace(holder);
        if (!now)
            return; // removed, and what it held with it
        for (const qsizetype i : items) {
            MoveJournal::Entry& entry = batch.entries[i];
            const auto reported = std::find_if(report.moved.begin(), report.moved.end(),
                [&](const MoveReport::Moved& moved) { return moved.from == entry.source; });
            const int home = folders.origin(entry.parentPath, entry.parentIdentity);
            if (home >= 0 && rename(placeIn(holder, entry.destination), placeIn(home, entry.source)) == 0) {
                takenBack[i] = true;
                if (reported != report.moved.end())
                    report.moved.erase(reported);
                report.skipped.append({ entry.source, reason });
                // With the record stopped, undo still knows it back home by its identity there.
                if (!stopped && !progress->removed(i)) {
                    report.skipped.append({ entry.source, MoveReasons::movedBackUnrecorded });
                    stopped = true;
                }
                continue;
            }
            const QByteArray name = rawName(entry.destination);
            struct stat status {
            };
            if (::fstatat(holder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // taken from where it was put since: the record is as true as it can be
            const QUrl there = rawChild(*now, name);
            report.skipped.append({ there, reason });
            if (stopped)
                continue;
            if (!progress->redirected(i, there)) {
                report.skipped.append({ there, MoveReasons::movedUnrecorded });
                stopped = true;
                continue;
            }
            entry.destination = there;
            if (reported != report.moved.end())
                reported->to = there;
        }
    };
    const auto ready = [&](const QUrl& folder) -> std::expected<void, Failure> {
        if (target == Target::desktop && isDesktop.value(folder, [&](const QUrl& url) {
                return desktopReal && FileOps::realPath(url) == desktopReal;
            }))
            return {};
        const auto known = ensured.find(folder);
        if (known != ensured.end()) {
            if (++known->moves < MoveJournal::confirmEvery)
                return {};
            if (const auto now = MoveJournal::Identity::of(folder); now && *now == known->identity) {
                known->moves = 0;
                known->unconfirmed.clear();
                return {};
            }
        }
        auto made = paths.ensureFoldFolder(folder);
        if (known != ensured.end())
            takeBack(folder, *known,
                made ? MoveReasons::notTheFold(FileUrls::lastComponent(folder)) : describe(made.error()));
        if (!made)
            return made;
        folders.forget(folder);
        if (auto identity = MoveJournal::Identity::of(folder))
            ensured.insert(folder, { std::move(*identity), 0, {} });
        return {};
    };
    for (qsizetype i = 0; i < batch.entries.size(); ++i) {
        MoveJournal::Entry& entry = batch.entries[i];
        if (stopped) {
            report.skipped.append({ entry.source, MoveReasons::stopped });
            continue;
        }
        const QUrl folder = FileUrls::parent(entry.destination);
        // Readies the fold; false, with the entry reported, when it cannot be moved now.
        const auto readied = [&] {
            if (auto made = ready(folder); !made) {
                report.skipped.append({ entry.source, describe(made.error()) });
                return false;
            }
            if (stopped) {
                report.skipped.append({ entry.source, MoveReasons::stopped });
                return false;
            }
            return true;
        };
        if (!readied())
            continue;
        const int into = folders.destination(folder, target == Target::desktop);
        const int from = folders.origin(entry.parentPath, entry.parentIdentity);
        if (into < 0 || from < 0) {
            report.skipped.append({ entry.source,
                into >= 0                     ? MoveReasons::originChanged
                    : target == Target::folds ? MoveReasons::notTheFold(FileUrls::lastComponent(folder))
                                              : BrimcoveError::desktopUnavailable().description() });
            continue;
        }
        QSet<QString> reserved;
        const auto nextName = [&]() -> std::optional<QUrl> {
            if (!hasDecodableName(entry.source))
                return std::nullopt;
            if (reserved.isEmpty()) {
                for (const MoveJournal::Entry& other : std::as_const(batch.entries))
                    if (FileUrls::parent(other.destination) == folder)
                        reserved.insert(NameRules::clashForm(FileUrls::lastComponent(other.destination)));
            }
            return freeName(
                folder, FileUrls::lastComponent(entry.source), FileOps::hasExtension(entry.source), reserved);
        };
        // A new name is recorded, synced, before the move under it: a crash cannot lose it.
        const auto attempt = [&](int folderFd) {
            return moveWithRetries(
                rename, placeIn(from, entry.source), folderFd, entry.destination, nextName, [&](const QUrl& next) {
                    entry.destination = next;
                    return progress->redirected(i, next);
                });
        };
        auto moved = attempt(into);
        if (!moved && moved.error().kind() != BrimcoveError::Case::journalUnwritable) {
            // The fold may have been removed or moved away since it was last confirmed: confirm
            // it now, and when it is another folder, try once more into that one.
            if (const auto known = ensured.find(folder); known != ensured.end() && known->moves > 0) {
                const MoveJournal::Identity before = known->identity;
                known->moves = MoveJournal::confirmEvery;
                if (!readied())
                    continue;
                if (ensured.value(folder).identity != before)
                    moved = attempt(folders.destination(folder, target == Target::desktop));
            }
        }
        if (!moved) {
            report.skipped.append({ entry.source, moved.error().description() });
            stopped = moved.error().kind() == BrimcoveError::Case::journalUnwritable;
            continue;
        }
        entry.done = true;
        report.moved.append({ entry.source, entry.destination });
        if (const auto known = ensured.find(folder); known != ensured.end())
            known->unconfirmed.append(i);
        if (!progress->done(i)) {
            report.skipped.append({ entry.destination, MoveReasons::movedUnrecorded });
            stopped = true;
        }
    }

    // Each fold moved into since it was last confirmed is confirmed once more before the batch
    // is written whole, so that no item stays recorded at a place it is not.
    for (auto known = ensured.begin(); known != ensured.end(); ++known) {
        if (known->unconfirmed.isEmpty())
            continue;
        const QUrl& folder = known.key();
        if (const auto now = MoveJournal::Identity::of(folder); now && *now == known->identity)
            continue;
        // Something other than a folder in its place is refused as the next move would refuse
        // it; that makes nothing, as something is there.
        QString reason = MoveReasons::notTheFold(FileUrls::lastComponent(folder));
        if (FileOps::info(folder) && !paths.isFoldFolder(folder)) {
            if (auto made = paths.ensureFoldFolder(folder); !made)
                reason = describe(made.error());
        }
        takeBack(folder, *known, reason);
    }
    QList<MoveJournal::Entry> kept;
    for (qsizetype i = 0; i < batch.entries.size(); ++i)
        if (!takenBack[i])
            kept.append(std::move(batch.entries[i]));
    batch.entries = std::move(kept);
    const bool movedAny = std::any_of(
        batch.entries.cbegin(), batch.entries.cend(), [](const MoveJournal::Entry& entry) { return entry.done; });
    if (movedAny)
        report.batchID = batch.id;
    if (!movedAny) {
        // Keep the last batch that moved something undoable.
        if (previous) {
            if (auto before = previous->batch()) {
                if (auto saved = journal.save(*before); !saved)
                    return std::unexpected(saved.error());
            }
        }
        return {};
    }
    // The steps are already in the side file; folding them into the journal keeps it whole
    // for readers of the journal alone, so a failure here loses nothing.
    // A side file unlinked since it was last confirmed took the latest lines with it; the
    // whole write below still records them, and when it fails too, no record holds the batch.
    if (!stopped) {
        const bool sideLinked = progress->confirmed().has_value();
        if (auto saved = journal.save(batch); !saved) {
            qCCritical(lcApp, "The finished batch was not written into the journal: %s",
                logText(saved.error().description()).constData());
            if (!sideLinked) {
                for (const MoveReport::Moved& moved : std::as_const(report.moved))
                    report.skipped.append({ moved.to, MoveReasons::movedUnrecorded });
            }
        }
    }
    return {};
}

std::optional<FileMover::Undoable> FileMover::undoable() const
{
    const auto stored = journal.stored();
    return stored ? undoable(*stored) : std::nullopt;
}

std::optional<FileMover::Undoable> FileMover::undoable(const std::optional<MoveJournal::Batch>& stored)
{
    const auto batch = stored ? MoveJournal::undoableOf(*stored) : std::nullopt;
    if (!batch)
        return std::nullopt;
    int count = 0;
    for (const MoveJournal::Entry& entry : batch->entries) {
        const auto identity = MoveJournal::Identity::of(entry.destination);
        if (identity && identity->matches(entry.identity))
            ++count;
    }
    if (count == 0)
        return std::nullopt;
    return Undoable { batch->id, count };
}

/*
 * Reads, creates, renames and trashes folds, which are folders directly inside the folds root, and
 * the items in them. Listings run through readNames, which drops hidden entries by their bytes
 * before decoding, then sort the names and turn them into URLs. Changes to an existing fold refuse
 * portal folds first, then check the root and the fold, then look at the names involved, and only
 * then touch the disk. Both kinds of rename end in renamedInPlace, while creation looks for a free
 * numbered name instead of failing on a clash.
 */
#include "Folds/FoldStore.h"

#include "Base/DirectoryNames.h"
#include "Base/FileDescriptor.h"
#include "Base/FileUrl.h"
#include "Base/FileUrls.h"
#include "Base/Quoted.h"
#include "Folds/FreeName.h"
#include "Folds/HiddenList.h"
#include "Folds/NameRules.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Entries of the root whose names start with this are not listed as folds. Typed names cannot
// produce it, since sanitising turns ":" into "-": "portal:x" becomes "portal-x".
const QString portalPrefix = QStringLiteral("portal:");

bool sameItem(const struct stat& a, const struct stat& b)
{
    // Inode numbers are unique only within one device, so both fields must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the item exists and lies directly in the folder, real paths compared byte for byte.
bool liesDirectlyIn(const QUrl& item, const QUrl& folder)
{
    // Only the parent's path is resolved, not the item's own, so a link counts as lying where the
    // link itself is, whatever it points to. A path that cannot be resolved gives false, which
    // callers treat as the item having left the fold.
    if (!FileOps::isLocal(item) || !FileOps::info(item))
        return false;
    const auto parent = FileOps::realPath(FileUrls::parent(item));
    const auto folderReal = FileOps::realPath(folder);
    return parent && folderReal && QFile::encodeName(*parent) == QFile::encodeName(*folderReal);
}

// The URLs of the named items in the folder, formed as FileUrls::appending forms them (and so as
// fold URLs and renamed items are): the folder's own URL with the name appended, right for "/"
// and for folders given with ".." alike.
QList<QUrl> childUrls(const QUrl& folder, const QStringList& names)
{
    const QUrl base = folder.adjusted(QUrl::StripTrailingSlash);
    QString prefix = base.path(QUrl::FullyDecoded);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    QList<QUrl> urls;
    urls.reserve(names.size());
    for (const QString& name : names) {
        QUrl url = base;
        // The prefix is fully decoded and the path is set in decoded mode, so a "%" in a name
        // stays a literal character: "50%20" on disk is not read as "50" and a space.
        url.setPath(prefix + name, QUrl::DecodedMode);
        urls.append(std::move(url));
    }
    return urls;
}

// The decodable names of a folder's entries; with `visibleOnly` without hidden ones. The
// names that cannot be decoded go, as bytes, to `undecodable` when given.
std::expected<QStringList, PlatformError> readNames(
    const QUrl& folder, bool visibleOnly, QList<QByteArray>* undecodable = nullptr)
{
    const QByteArray path = FileOps::encodedPath(folder);
    const auto failed = [&](int error) {
        return std::unexpected(PlatformError::fromErrno(error,
            QStringLiteral("The folder ") + quoted(FileUrls::lastComponent(folder))
                + QStringLiteral(" could not be read")));
    };
    const FileDescriptor folderFd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int fd = folderFd.get();
    if (fd < 0)
        return failed(errno);
    // The hidden list and the entries are read through the same descriptor, so both describe one
    // folder even if its path is renamed or replaced meanwhile.
    const QSet<QByteArray> hidden = visibleOnly ? HiddenList::read(fd) : QSet<QByteArray>();
    const auto raw = DirectoryNames::raw(fd);
    if (!raw)
        return failed(raw.error());
    QStringList names;
    for (const QByteArray& name : *raw) {
        // Hidden names are compared as raw bytes before decoding, so a name that cannot be decoded
        // can still be hidden and then does not reach `undecodable`.
        if (visibleOnly && (name.startsWith('.') || hidden.contains(name)))
            continue;
        if (auto decoded = FileOps::decodedName(name.constData()))
            names.append(std::move(*decoded));
        else if (undecodable)
            undecodable->append(name);
    }
    return names;
}

} // namespace

std::optional<QString> FoldStore::sanitised(const QString& typed)
{
    return NameRules::sanitised(typed);
}

std::expected<QStringList, Failure> FoldStore::visibleNames(const QUrl& folder)
{
    if (!FileOps::isLocal(folder))
        return std::unexpected(BrimcoveError::notAFolder(FileUrls::lastComponent(folder)));
    auto names = readNames(folder, true);
    if (!names)
        return std::unexpected(names.error());
    NameRules::sortInNameOrder(*names);
    return std::move(*names);
}

std::expected<QList<QUrl>, Failure> FoldStore::visibleEntries(const QUrl& folder)
{
    const auto names = visibleNames(folder);
    if (!names)
        return std::unexpected(names.error());
    return childUrls(folder, *names);
}

std::expected<QList<QUrl>, Failure> FoldStore::everyVisibleEntry(const QUrl& folder)
{
    if (!FileOps::isLocal(folder))
        return std::unexpected(BrimcoveError::notAFolder(FileUrls::lastComponent(folder)));
    // Collects what visibleEntries leaves out, so the caller gets a URL for entries that have no
    // usable text name.
    QList<QByteArray> undecodable;
    auto names = readNames(folder, true, &undecodable);
    if (!names)
        return std::unexpected(names.error());
    NameRules::sortInNameOrder(*names);
    QList<QUrl> entries = childUrls(folder, *names);
    // These names have no text to collate, so byte order gives them a fixed order that does not
    // depend on how the folder returned them.
    std::sort(undecodable.begin(), undecodable.end());
    QByteArray base = FileOps::encodedPath(folder);
    if (!base.endsWith('/'))
        base += '/';
    // The URL is built from the encoded path because a trip through QString would lose the
    // undecodable bytes, and the URL would then point to no entry.
    for (const QByteArray& raw : undecodable)
        entries.append(FileOps::urlOfEncodedPath(base + raw));
    return entries;
}

QStringList FoldStore::rootNames() const
{
    return readNames(paths.foldsRoot(), false).value_or(QStringList());
}

QList<Fold> FoldStore::folds(QMap<QString, quint64>* identities) const
{
    if (!paths.checkFoldsRoot())
        return {};
    const QUrl root = paths.foldsRoot();
    const auto names = visibleNames(root);
    if (!names)
        return {};
    QList<Fold> folds;
    for (const QString& name : *names) {
        if (name.startsWith(portalPrefix))
            continue;
        const QUrl url = FileUrls::appending(root, name);
        // lstat: a link to a folder is not a fold, and neither is a package.
        const auto status = FileOps::info(url);
        if (!status || !S_ISDIR(status->st_mode) || FileOps::isPackageName(name))
            continue;
        folds.append(Fold { url, std::nullopt, name });
        // An identifier already in the map keeps its number, so a caller reusing a map must clear
        // it to get fresh inode numbers.
        if (identities && !identities->contains(folds.last().id()))
            identities->insert(folds.last().id(), quint64(status->st_ino));
    }
    return folds;
}

std::expected<Fold, BrimcoveError> FoldStore::createFold(const QString& typed, const QSet<QString>& avoiding) const
{
    // Names on disk that differ only in letter case or composition would still clash once
    // folds are matched by name, so every entry of the root counts as reserved too.
    QSet<QString> reserved;
    // `reserved` holds clash forms, not names, because freeName looks up the clash form of each
    // candidate. With "work" on disk, typing "Work" finds "work" reserved and gives "Work 2".
    for (const QString& name : avoiding)
        reserved.insert(NameRules::clashForm(name));
    for (const QString& name : rootNames())
        reserved.insert(NameRules::clashForm(name));

    const QString base = sanitised(typed).value_or(QStringLiteral("Fold"));
    const QUrl root = paths.foldsRoot();
    const QUrl url = freeName(root, base, false, reserved);
    if (auto made = paths.ensureFoldFolder(url); !made) {
        // An error that is already a BrimcoveError goes out as it is; other failures are wrapped
        // in a sentence saying what was attempted.
        if (const auto* own = std::get_if<BrimcoveError>(&made.error()))
            return std::unexpected(*own);
        return std::unexpected(
            BrimcoveError::fileSystem(QStringLiteral("The fold could not be created: ") + describe(made.error())));
    }
    // The name is taken from the URL, not from what was typed, since a number may have been added.
    return Fold { url, std::nullopt, FileUrls::lastComponent(url) };
}

std::expected<void, BrimcoveError> FoldStore::checkFoldExists(const Fold& fold) const
{
    // The root is checked first, so a problem with the root is reported as such and not as a
    // missing fold.
    if (auto checked = paths.checkFoldsRoot(); !checked)
        return checked;
    if (!paths.isFoldFolder(fold.url))
        return std::unexpected(BrimcoveError::foldMissing(fold.name));
    return {};
}

std::expected<Fold, BrimcoveError> FoldStore::rename(const Fold& fold, const QString& typed) const
{
    if (fold.portalID)
        return std::unexpected(BrimcoveError::portalReadOnly(fold.name));
    if (auto checked = checkFoldExists(fold); !checked)
        return std::unexpected(checked.error());
    const auto name = sanitised(typed);
    // This comes after the existence check, so an unchanged or empty name still reports a fold
    // that has gone. Canonical equality ignores composition but not case, so "work" to "Work" goes
    // on as a real rename.
    if (!name || NameRules::canonicallyEqual(*name, fold.name))
        return fold;

    // This disk tells letter cases apart; another entry spelt with a different case or
    // composition would still make two folds with clashing names.
    const QString ownName = FileUrls::lastComponent(fold.url);
    const QString clash = NameRules::clashForm(*name);
    // The fold's own entry is skipped by its name on disk; otherwise changing "work" to "Work"
    // would clash with itself. Hidden entries and plain files in the root count as well.
    for (const QString& entry : rootNames())
        if (entry != ownName && NameRules::clashForm(entry) == clash)
            return std::unexpected(BrimcoveError::nameTaken(*name));

    const auto renamed = renamedInPlace(fold.url, fold.name, paths.foldsRoot(), *name);
    if (!renamed)
        return std::unexpected(renamed.error());
    return Fold { *renamed, std::nullopt, *name };
}

std::expected<QUrl, BrimcoveError> FoldStore::renamedInPlace(
    const QUrl& item, const QString& shown, const QUrl& folder, const QString& name) const
{
    const QUrl target = FileUrls::appending(folder, name);
    // A target that exists is acceptable only when it is the item itself, as on a file system that
    // treats two spellings as one name. If the item cannot be looked up, the target counts as
    // taken.
    if (const auto existing = FileOps::info(target)) {
        const auto own = FileOps::info(item);
        if (!own || !sameItem(*existing, *own))
            return std::unexpected(BrimcoveError::nameTaken(name));
    }
    // The look-up above can be outdated by the time of the move, so the move must itself refuse an
    // existing target. Its nameTaken error is passed on unchanged, so callers see the same error
    // whichever step noticed the clash.
    if (auto moved = FileOps::moveExclusively(item, target, renameFunction); !moved) {
        if (moved.error().kind() == BrimcoveError::Case::nameTaken)
            return std::unexpected(moved.error());
        return std::unexpected(BrimcoveError::fileSystem(
            quoted(shown) + QStringLiteral(" was not renamed. ") + moved.error().description()));
    }
    return target;
}

std::expected<QUrl, BrimcoveError> FoldStore::renameItem(const QUrl& item, const Fold& fold, const QString& typed) const
{
    if (fold.portalID)
        return std::unexpected(BrimcoveError::portalReadOnly(fold.name));
    if (auto checked = checkFoldExists(fold); !checked)
        return std::unexpected(checked.error());
    const QString current = FileUrls::lastComponent(item);
    // The item's URL may come from an older listing, so its place is checked again before anything
    // is renamed.
    if (!liesDirectlyIn(item, fold.url))
        return std::unexpected(BrimcoveError::fileSystem(
            quoted(current) + QStringLiteral(" is no longer in ") + quoted(fold.name) + QLatin1Char('.')));
    const auto name = sanitised(typed);
    if (!name || NameRules::canonicallyEqual(*name, current))
        return item;

    // Unlike folds, items are not compared by clash form: "a.txt" can be renamed to "B.txt" beside
    // "b.txt" where the disk tells letter cases apart.
    return renamedInPlace(item, current, fold.url, *name);
}

std::expected<QList<MoveReport::Skipped>, BrimcoveError> FoldStore::trash(
    const QList<QUrl>& items, const Fold& fold, const TrashFunction& trashItem) const
{
    QList<MoveReport::Skipped> skipped;
    // A portal fold is not an error of the whole call here: each item is reported as skipped with
    // the same reason, and `trashItem` is not called.
    if (fold.portalID) {
        const QString reason = BrimcoveError::portalReadOnly(fold.name).description();
        for (const QUrl& item : items)
            skipped.append({ item, reason });
        return skipped;
    }
    if (auto checked = checkFoldExists(fold); !checked)
        return std::unexpected(checked.error());
    for (const QUrl& item : items) {
        // Each item is checked just before its own turn, as earlier calls to `trashItem` take time
        // and the folder may change. A failure is recorded and the loop goes on, so one bad item
        // does not hold back the rest.
        if (!liesDirectlyIn(item, fold.url)) {
            skipped.append({ item, QStringLiteral("It is no longer in this fold.") });
            continue;
        }
        if (auto trashed = trashItem(item); !trashed)
            skipped.append({ item, trashed.error().description() });
    }
    return skipped;
}

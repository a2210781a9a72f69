#include "Folds/FoldStore.h"

#include "Base/ChildUrls.h"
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
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QString portalPrefix = QStringLiteral("portal:");

bool sameItem(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the item exists and lies directly in the folder, real paths compared byte for byte.
bool liesDirectlyIn(const QUrl& item, const QUrl& folder)
{
    if (!FileOps::isLocal(item) || !FileOps::info(item))
        return false;
    const auto parent = FileOps::realPath(FileUrls::parent(item));
    const auto folderReal = FileOps::realPath(folder);
    return parent && folderReal && QFile::encodeName(*parent) == QFile::encodeName(*folderReal);
}

// The decodable names of the folder open as `directory`; with `visibleOnly` without hidden ones.
// The names that cannot be decoded go, as bytes, to `undecodable` when given.
std::expected<QStringList, int> namesIn(int directory, bool visibleOnly, QList<QByteArray>* undecodable = nullptr)
{
    const auto raw = DirectoryNames::raw(directory);
    if (!raw)
        return std::unexpected(raw.error());
    // Most folders have no ".hidden" file; the listing tells which do.
    const QSet<QByteArray> hidden
        = visibleOnly && raw->contains(QByteArrayLiteral(".hidden")) ? HiddenList::read(directory) : QSet<QByteArray>();
    QStringList names;
    names.reserve(raw->size());
    for (const QByteArray& name : *raw) {
        if (visibleOnly && (name.startsWith('.') || hidden.contains(name)))
            continue;
        if (auto decoded = FileOps::decodedName(name.constData()))
            names.append(std::move(*decoded));
        else if (undecodable)
            undecodable->append(name);
    }
    return names;
}

PlatformError unreadable(const QUrl& folder, int error)
{
    return PlatformError::fromErrno(error,
        QStringLiteral("The folder ") + quoted(FileUrls::lastComponent(folder)) + QStringLiteral(" could not be read"));
}

FileDescriptor openFolder(const QUrl& folder)
{
    return FileDescriptor(::open(FileOps::encodedPath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The same for a folder given by its URL.
std::expected<QStringList, PlatformError> readNames(const QUrl& folder, bool visibleOnly)
{
    const FileDescriptor directory = openFolder(folder);
    if (directory.get() < 0)
        return std::unexpected(unreadable(folder, errno));
    auto names = namesIn(directory.get(), visibleOnly);
    if (!names)
        return std::unexpected(unreadable(folder, names.error()));
    return std::move(*names);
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
    const ChildUrlFormer urls(folder);
    QList<QUrl> entries;
    entries.reserve(names->size());
    for (const QString& name : *names)
        entries.append(urls.of(name));
    return entries;
}

std::expected<FoldStore::Listed, Failure> FoldStore::listVisible(
    int directory, const QUrl& folder, const Listed* before)
{
    QList<QByteArray> undecodable;
    auto names = namesIn(directory, true, &undecodable);
    if (!names)
        return std::unexpected(unreadable(folder, names.error()));
    Listed listed { *names, {}, std::move(*names) };
    // The same names in the same order as before sort as they did then.
    if (before && before->read == listed.read)
        listed.names = before->names;
    else
        NameRules::sortInNameOrder(listed.names);
    if (undecodable.isEmpty())
        return listed;
    std::sort(undecodable.begin(), undecodable.end());
    QByteArray base = FileOps::encodedPath(folder);
    if (!base.endsWith('/'))
        base += '/';
    for (const QByteArray& raw : undecodable)
        listed.undecodable.append(FileOps::urlOfEncodedPath(base + raw));
    return listed;
}

std::expected<QList<QUrl>, Failure> FoldStore::everyVisibleEntry(const QUrl& folder)
{
    if (!FileOps::isLocal(folder))
        return std::unexpected(BrimcoveError::notAFolder(FileUrls::lastComponent(folder)));
    const FileDescriptor directory = openFolder(folder);
    if (directory.get() < 0)
        return std::unexpected(unreadable(folder, errno));
    const auto listed = listVisible(directory.get(), folder);
    if (!listed)
        return std::unexpected(listed.error());
    const ChildUrlFormer urls(folder);
    QList<QUrl> entries;
    entries.reserve(listed->names.size() + listed->undecodable.size());
    for (const QString& name : listed->names)
        entries.append(urls.of(name));
    entries.append(listed->undecodable);
    return entries;
}

QStringList FoldStore::rootNames() const
{
    return readNames(paths.foldsRoot(), false).value_or(QStringList());
}

QList<Fold> FoldStore::folds(QMap<QString, quint64>* identities, std::span<const Fold> known) const
{
    if (!paths.checkFoldsRoot())
        return {};
    const QUrl root = paths.foldsRoot();
    if (!FileOps::isLocal(root))
        return {};
    const FileDescriptor directory = openFolder(root);
    if (directory.get() < 0)
        return {};
    auto names = namesIn(directory.get(), true);
    if (!names)
        return {};
    NameRules::sortInNameOrder(*names);
    ChildUrls<Fold> urls(root, known);
    QList<Fold> folds;
    for (const QString& name : std::as_const(*names)) {
        if (name.startsWith(portalPrefix))
            continue;
        // lstat: a link to a folder is not a fold, and neither is a package.
        struct stat status {
        };
        if (::fstatat(directory.get(), FileOps::bytesOfName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISDIR(status.st_mode) || FileOps::isPackageName(name))
            continue;
        folds.append(Fold { urls.of(name), std::nullopt, name });
        if (identities && !identities->contains(folds.last().id()))
            identities->insert(folds.last().id(), quint64(status.st_ino));
    }
    return folds;
}

std::expected<Fold, BrimcoveError> FoldStore::createFold(const QString& typed, const QSet<QString>& avoiding) const
{
    // Names on disk that differ only in letter case or composition would still clash once
    // folds are matched by name, so every entry of the root counts as reserved too.
    QSet<QString> reserved;
    for (const QString& name : avoiding)
        reserved.insert(NameRules::clashForm(name));
    for (const QString& name : rootNames())
        reserved.insert(NameRules::clashForm(name));

    const QString base = sanitised(typed).value_or(QStringLiteral("Fold"));
    const QUrl root = paths.foldsRoot();
    const QUrl url = freeName(root, base, false, reserved);
    if (auto made = paths.ensureFoldFolder(url); !made) {
        if (const auto* own = std::get_if<BrimcoveError>(&made.error()))
            return std::unexpected(*own);
        return std::unexpected(
            BrimcoveError::fileSystem(QStringLiteral("The fold could not be created: ") + describe(made.error())));
    }
    return Fold { url, std::nullopt, FileUrls::lastComponent(url) };
}

std::expected<void, BrimcoveError> FoldStore::checkFoldExists(const Fold& fold) const
{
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
    if (!name || NameRules::canonicallyEqual(*name, fold.name))
        return fold;

    // This disk tells letter cases apart; another entry spelt with a different case or
    // composition would still make two folds with clashing names.
    const QString ownName = FileUrls::lastComponent(fold.url);
    const QString clash = NameRules::clashForm(*name);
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
    if (const auto existing = FileOps::info(target)) {
        const auto own = FileOps::info(item);
        if (!own || !sameItem(*existing, *own))
            return std::unexpected(BrimcoveError::nameTaken(name));
    }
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
    if (!liesDirectlyIn(item, fold.url))
        return std::unexpected(BrimcoveError::fileSystem(
            quoted(current) + QStringLiteral(" is no longer in ") + quoted(fold.name) + QLatin1Char('.')));
    const auto name = sanitised(typed);
    if (!name || NameRules::canonicallyEqual(*name, current))
        return item;

    return renamedInPlace(item, current, fold.url, *name);
}

std::expected<QList<MoveReport::Skipped>, BrimcoveError> FoldStore::trash(
    const QList<QUrl>& items, const Fold& fold, const TrashFunction& trashItem) const
{
    QList<MoveReport::Skipped> skipped;
    if (fold.portalID) {
        const QString reason = BrimcoveError::portalReadOnly(fold.name).description();
        for (const QUrl& item : items)
            skipped.append({ item, reason });
        return skipped;
    }
    if (auto checked = checkFoldExists(fold); !checked)
        return std::unexpected(checked.error());
    for (const QUrl& item : items) {
        if (!liesDirectlyIn(item, fold.url)) {
            skipped.append({ item, QStringLiteral("It is no longer in this fold.") });
            continue;
        }
        if (auto trashed = trashItem(item); !trashed)
            skipped.append({ item, trashed.error().description() });
    }
    return skipped;
}

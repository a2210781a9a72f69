#pragma once

#include "Base/BrimcoveError.h"
#include "Base/BrimcovePaths.h"
#include "Base/Failure.h"
#include "Base/FileOps.h"
#include "Base/PlatformError.h"
#include "Folds/Fold.h"
#include "Tidy/MoveReport.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <span>

// The folds on disk: one folder per fold directly inside the folds root. Holds no state of its
// own; every operation reads the disk as it is and re-checks it before changing anything.
struct FoldStore {
    // Moves one item to the Trash; fails with a full sentence.
    using TrashFunction = std::function<std::expected<void, PlatformError>(const QUrl& item)>;

    BrimcovePaths paths;
    FileOps::RenameFunction renameFunction; // the exclusive rename

    // The folds in name order. Leaves out names beginning with "portal:", links, packages,
    // anything that is not a folder and hidden entries; an unusable root gives no folds. With
    // `identities`, each fold's identifier is mapped there to its folder's inode number. Folds
    // of an earlier call (`known`) lend their URLs to the same names.
    QList<Fold> folds(QMap<QString, quint64>* identities = nullptr, std::span<const Fold> known = {}) const;

    // The visible entries of a folder in name order: no name beginning with "." or listed in
    // the folder's ".hidden" file, and no name that cannot be decoded.
    static std::expected<QList<QUrl>, Failure> visibleEntries(const QUrl& folder);
    // The same with the entries whose names cannot be decoded (by their bytes, after the
    // others): what emptying a fold counts and moves, so that none is trashed unasked.
    static std::expected<QList<QUrl>, Failure> everyVisibleEntry(const QUrl& folder);

    // Every visible entry of a folder as a listing finds it: the names that decode, in name
    // order, then the entries whose names do not, as URLs of their bytes.
    struct Listed {
        QStringList names;
        QList<QUrl> undecodable;
        QStringList read; // the names that decode in the order the folder gave them
    };
    // The listing of the folder open as `directory`, whose URL is `folder`. `before`: the same
    // folder's previous listing, made under the same locale, whose order holds again when the
    // folder gives the same names in the same order: sorting in name order costs a lookup per name.
    static std::expected<Listed, Failure> listVisible(
        int directory, const QUrl& folder, const Listed* before = nullptr);

    // Creates a fold under the sanitised name ("Fold" when nothing is left), numbered " 2",
    // " 3", ... past anything on disk and any name that clashes with one in `avoiding`.
    std::expected<Fold, BrimcoveError> createFold(const QString& typed, const QSet<QString>& avoiding) const;

    // Renames a fold; returns it unchanged when the sanitised name is empty or the same.
    std::expected<Fold, BrimcoveError> rename(const Fold& fold, const QString& typed) const;

    // Renames one item lying directly in a fold; returns the item's URL after renaming.
    std::expected<QUrl, BrimcoveError> renameItem(const QUrl& item, const Fold& fold, const QString& typed) const;

    // Trashes items of a fold; returns the ones that were not trashed, in the given order.
    std::expected<QList<MoveReport::Skipped>, BrimcoveError> trash(
        const QList<QUrl>& items, const Fold& fold, const TrashFunction& trashItem) const;

    static std::optional<QString> sanitised(const QString& typed);

private:
    static std::expected<QStringList, Failure> visibleNames(const QUrl& folder);
    // Every entry of the folds root, hidden ones included; empty when it cannot be read.
    QStringList rootNames() const;
    // The checks every change inside a fold starts with: the root is acceptable and the fold exists.
    std::expected<void, BrimcoveError> checkFoldExists(const Fold& fold) const;
    // Renames an item lying in `folder` to `name` there, unless another item holds that name
    // (the item itself under another spelling does not count); `shown` names it in errors.
    // Returns the item's new URL.
    std::expected<QUrl, BrimcoveError> renamedInPlace(
        const QUrl& item, const QString& shown, const QUrl& folder, const QString& name) const;
};

#pragma once

#include "Base/BrimcoveError.h"
#include "Base/BrimcovePaths.h"
#include "Base/FileOps.h"
#include "Tidy/MoveJournal.h"

#include <QHash>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

// The folders a batch moves between, each opened once and held open for the batch, so that
// a folder swapped for a link between the checks and a move cannot redirect the move: every
// rename is made relative to these descriptors.
class OpenFolders
{
public:
    explicit OpenFolders(const BrimcovePaths& paths);
    ~OpenFolders();
    OpenFolders(const OpenFolders&) = delete;
    OpenFolders& operator=(const OpenFolders&) = delete;

    // A fold folder (a folder directly inside the folds root), opened relative to the folds
    // root without following a link in its place, or the Desktop, opened by its real path when
    // `desktopAllowed`. -1 for anything else or when it cannot be opened.
    int destination(const QUrl& folder, bool desktopAllowed);

    // The folder an item was taken from, opened by its recorded real path, when it still is
    // the recorded folder; -1 otherwise.
    int origin(const QString& realPath, const MoveJournal::Identity& identity);

    // A fold folder made again after it was opened: the next `destination` opens it afresh.
    void forget(const QUrl& folder);

private:
    int opened(const QByteArray& path, int flags);

    QString m_rootPath; // the folds root as the URLs name it
    QString m_desktopPath;
    int m_root = -1;
    int m_desktop = -1;
    bool m_rootTried = false;
    bool m_desktopTried = false;
    QHash<QUrl, int> m_folds;
    QHash<QString, int> m_origins;
};

// The one way the mover renames an item, forward and back: an exclusive rename into `folder`
// as `first`; while that name is taken, again under the name `next` gives, at most 20 more
// times (none when it gives none). `beforeRetry` runs before each renamed attempt (the journal
// records the new name there) and stops the move when it fails. Answers where the item went.
std::expected<QUrl, BrimcoveError> moveWithRetries(const FileOps::RenameFunction& rename, const FileOps::Place& item,
    int folder, const QUrl& first, const std::function<std::optional<QUrl>()>& next,
    const std::function<std::expected<void, BrimcoveError>(const QUrl&)>& beforeRetry = {});

// Where the open `folder` is now, by the path the system keeps for the descriptor; absent
// when it was removed or that path cannot be read.
std::optional<QUrl> currentPlace(int folder);

// The place of the item at `url`, named inside the open `folder`.
FileOps::Place placeIn(int folder, const QUrl& url);

// The last component of the URL's path as the file system holds it.
QByteArray rawName(const QUrl& url);

// Whether that name can be shown and numbered: one that is not valid UTF-8 keeps its bytes
// and is never given a numbered variant.
bool hasDecodableName(const QUrl& url);

// The item named `name` (bytes) inside the folder at `folder`.
QUrl rawChild(const QUrl& folder, const QByteArray& name);

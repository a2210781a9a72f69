#pragma once

#include "Base/BrimcoveError.h"
#include "Base/BrimcovePaths.h"
#include "Tidy/PlannedMove.h"
#include "Tidy/TidyRules.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

// Decides where each file lying directly on the Desktop goes, without moving anything.
// Keeps no state between calls.
struct TidyPlanner {
    BrimcovePaths paths;

    bool operator==(const TidyPlanner&) const = default;

    // Asked last, once per file that would otherwise move: whether it has settled.
    using StabilityTest = std::function<bool(const QUrl& file)>;

    // The planned moves in name order of the Desktop names. With `addedAfter` only files
    // added to the Desktop strictly after it are planned; `now` is the time the age sweep
    // measures from. Fails with foldsRootOutsideDesktop, or desktopUnavailable when the
    // Desktop cannot be listed; problems with single files only leave them out.
    std::expected<QList<PlannedMove>, BrimcoveError> plan(const TidyRules& rules,
        const std::optional<QDateTime>& addedAfter, const QDateTime& now, const StabilityTest& isStable = {}) const;

    // Whether the item is an ordinary, complete, local file that tidying may move: a regular
    // file, not hidden, not an unfinished download and without one of its own name beside it.
    static bool isMovable(const QUrl& url);

    // The added date, else the creation date, strictly later than the cut-off; false when both
    // are absent.
    static bool isNew(
        const std::optional<QDateTime>& added, const std::optional<QDateTime>& created, const QDateTime& after);

    // What can be told from a name alone: not hidden by a leading dot, not an unfinished download.
    static bool isMovableName(const QString& name);

    // When `name` is an unfinished download, adds the name of the file it belongs to ("report.pdf"
    // for "report.pdf.part"): such a file stays while its download lies beside it.
    static void addBeingDownloaded(const QString& name, QSet<QString>& names);

    static const QSet<QString>& unfinishedDownloadExtensions();
};

#pragma once

#include "Base/BrimcoveError.h"
#include "Base/Failure.h"
#include "Base/PlatformError.h"

#include <QUrl>

#include <expected>

// The two base locations and the checks every operation on folds runs before it touches the disk.
struct BrimcovePaths {
    QUrl desktop; // the user's Desktop folder
    QUrl support; // the application's own data folder; holds the undo journal; not created here

    bool operator==(const BrimcovePaths&) const = default;

    // Desktop/Brimcove, derived from the Desktop every time it is needed.
    QUrl foldsRoot() const;

    // The user's locations. Fails when the Desktop or the data folder cannot be located; a
    // Desktop that is the home folder itself or "/" counts as not located. Creates nothing.
    static std::expected<BrimcovePaths, PlatformError> production();

    // A missing root passes; otherwise it must resolve to a directory strictly below the Desktop.
    std::expected<void, BrimcoveError> checkFoldsRoot() const;

    // An existing directory whose real location lies directly inside the real folds root.
    bool isFoldFolder(const QUrl& url) const;

    // Creates the folds root and the fold folder when missing, never replacing anything.
    std::expected<void, Failure> ensureFoldFolder(const QUrl& folder) const;
};

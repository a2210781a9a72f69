#pragma once

#include "FoldView/FoldContent.h"

#include <QString>

#include <optional>

// A notice that stands in the content area instead of the items, saying why they are not shown.
struct FoldNotice {
    QString symbol;
    QString title;
    QString detail;
    bool offersRetry = false; // the one notice the user can act on: "Try Again" and the settings button

    static inline const QString tryAgain = QStringLiteral("Try Again");
    static inline const QString openPrivacySettings = QStringLiteral("Open Privacy Settings…");

    // The notice for `content`, absent for the browser and the empty-folder text. `path` is the
    // folder's path, `problem` the model's text of the listing failure.
    static std::optional<FoldNotice> of(FoldContent content, const QString& path, const QString& problem);
    // The text of a fold or portal with nothing in it.
    static QString emptyText(bool isPortal);
};

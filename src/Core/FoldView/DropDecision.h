#pragma once

#include "Folds/Fold.h"

#include <QList>
#include <QUrl>

#include <optional>

// What a fold panel does with URLs dropped on it. Only local file URLs count: a file URL that
// names another host would otherwise act on a local file of the same path.
struct DropDecision {
    enum class Kind {
        ignored, // no file URL, or the fold is gone: refused without a word
        taken, // hand `files` to the model, which moves them into the fold
        refusedByPortal, // a portal never takes files: counted, and the banner explains
    };

    Kind kind = Kind::ignored;
    QList<QUrl> files; // the local file URLs, in their order; set only when taken

    bool operator==(const DropDecision&) const = default;

    static DropDecision of(const QList<QUrl>& urls, const std::optional<Fold>& fold);
};

#pragma once

#include <QDateTime>
#include <QHash>
#include <QUrl>

// The files an automatic tidy planned but could not move, so that they are not tried again
// on every pass until they change.
struct SkipMemory {
    // What tells a changed file from an unchanged one.
    struct Stamp {
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };

    // Keyed by the planner's Desktop / name file URL.
    QHash<QUrl, Stamp> skipped;

    bool operator==(const SkipMemory&) const = default;

    // False only when the file was skipped with exactly this stamp.
    bool shouldRetry(const QUrl& file, const Stamp& stamp) const;
};

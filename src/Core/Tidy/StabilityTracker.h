#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <cstdint>

// When each Desktop file was first seen with its current size and modification date, so that
// automatic tidying moves only files left unchanged for the quiet interval.
struct StabilityTracker {
    struct Sighting {
        std::int64_t size = 0;
        QDateTime modified; // content modification date
        QDateTime since; // first seen with this size and date
        bool operator==(const Sighting&) const = default;
    };

    double quietInterval = 10.0; // seconds
    QHash<QUrl, Sighting> sightings;

    bool operator==(const StabilityTracker&) const = default;

    // Whether the file, now of `size` and `modified`, has stayed so for the quiet interval.
    // A file not seen before, or seen with another size or date, is recorded as of `now`.
    bool isStable(const QUrl& url, std::int64_t size, const QDateTime& modified, const QDateTime& now);
    // Keeps only the sightings of `urls`.
    void prune(const QSet<QUrl>& urls);
};

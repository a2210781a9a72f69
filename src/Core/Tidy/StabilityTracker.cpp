/*
 * Restarts a file's clock whenever its size or date differs from the last sighting, and otherwise
 * measures the time since then.
 */
#include "Tidy/StabilityTracker.h"

bool StabilityTracker::isStable(const QUrl& url, std::int64_t size, const QDateTime& modified, const QDateTime& now)
{
    const auto seen = sightings.constFind(url);
    if (seen == sightings.cend() || seen->size != size || seen->modified != modified) {
        sightings.insert(url, { size, modified, now });
        // No time has passed yet, so only a zero or negative interval is met.
        return quietInterval <= 0;
    }
    const double elapsed = double(seen->since.msecsTo(now)) / 1000.0;
    return elapsed >= quietInterval;
}

void StabilityTracker::prune(const QSet<QUrl>& urls)
{
    sightings.removeIf([&urls](const auto& entry) { return !urls.contains(entry.key()); });
}

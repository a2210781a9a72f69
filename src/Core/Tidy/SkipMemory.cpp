/*
 * A file with no entry, or with any stamp difference, is retried.
 */
#include "Tidy/SkipMemory.h"

bool SkipMemory::shouldRetry(const QUrl& file, const Stamp& stamp) const
{
    const auto entry = skipped.constFind(file);
    return entry == skipped.cend() || !(*entry == stamp);
}

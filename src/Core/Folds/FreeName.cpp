/*
 * Finds a name for a new entry by trying numbered candidates until one is neither taken nor
 * clashing with a reserved name. Both overloads share one loop and differ in how they tell that a
 * name is taken: by a look-up on disk or in a given set.
 */
#include "Folds/FreeName.h"

#include "Base/FileOps.h"
#include "Base/FileUrls.h"
#include "Folds/NameRules.h"

namespace
{

template <typename Taken>
QUrl firstFree(const QUrl& folder, const QString& name, bool splitExtension, QSet<QString>& reserved, Taken taken)
{
    for (int n = 1;; ++n) {
        const QString candidate = NameRules::candidate(name, n, splitExtension);
        const QUrl url = FileUrls::appending(folder, candidate);
        if (taken(candidate, url))
            continue;
        const QString clash = NameRules::clashForm(candidate);
        if (reserved.contains(clash))
            continue;
        // Reserving the answer lets calls sharing one set get different names before anything
        // exists on disk.
        reserved.insert(clash);
        return url;
    }
}

} // namespace

QUrl freeName(const QUrl& folder, const QString& name, bool splitExtension, QSet<QString>& reserved)
{
    return firstFree(folder, name, splitExtension, reserved,
        [](const QString&, const QUrl& url) { return FileOps::info(url).has_value(); });
}

QUrl freeName(
    const QUrl& folder, const QString& name, bool splitExtension, QSet<QString>& reserved, const QSet<QString>& present)
{
    return firstFree(folder, name, splitExtension, reserved,
        [&](const QString& candidate, const QUrl&) { return present.contains(candidate); });
}

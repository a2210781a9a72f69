/*
 * Picks the first numbered name that is neither on disk nor reserved, and reserves it in clash
 * form, so that later calls with the same set avoid it before any file exists.
 */
#include "Core/FreeName.h"

#include "Core/FileOps.h"
#include "Core/FileUrls.h"
#include "Core/NameRules.h"

QUrl freeName(const QUrl& folder, const QString& name, bool splitExtension, QSet<QString>& reserved)
{
    for (int n = 1;; ++n) {
        const QString candidate = NameRules::candidate(name, n, splitExtension);
        const QUrl url = FileUrls::appending(folder, candidate);
        if (FileOps::info(url))
            continue;
        const QString clash = NameRules::clashForm(candidate);
        if (reserved.contains(clash))
            continue;
        reserved.insert(clash);
        return url;
    }
}

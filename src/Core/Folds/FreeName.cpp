#include "Folds/FreeName.h"

#include "Base/FileOps.h"
#include "Base/FileUrls.h"
#include "Folds/NameRules.h"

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

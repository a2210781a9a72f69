/*
 * Works on lists passed by value or const reference and hands back the result, so storing the new
 * list is left to the caller.
 */
#include "Desktop/PrivacyApps.h"

#include "Base/Words.h"

namespace PrivacyApps
{

Addition add(const QStringList& apps, const std::optional<QString>& identifier, const QString& name, const QString& own)
{
    // Both texts go in through one arg call, so a "%2" inside the application's name is not
    // replaced.
    if (!identifier || identifier->isEmpty())
        return { apps,
            QStringLiteral("“%1” has no %2, so Brimcove cannot recognise it.").arg(name, Words::applicationId) };
    if (*identifier == own)
        return { apps, QStringLiteral("Brimcove cannot hide the desktop for itself.") };
    if (apps.contains(*identifier))
        return { apps, std::nullopt };
    return { apps + QStringList { *identifier }, std::nullopt, true };
}

QStringList removed(QStringList apps, const QString& identifier)
{
    apps.removeAll(identifier);
    return apps;
}

bool isListed(const QStringList& apps, const std::optional<QString>& identifier)
{
    return identifier && apps.contains(*identifier);
}

} // namespace PrivacyApps

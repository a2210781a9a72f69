/*
 * Words the message for failed opens and the texts of the search row from the values passed in,
 * keeping no state.
 */
#include "FoldView/ItemCommands.h"

namespace ItemCommands
{

std::optional<QString> didNotOpen(const QList<QUrl>& refused)
{
    if (refused.isEmpty())
        return std::nullopt;
    // A folder's URL may end in a slash, for which fileName() is empty; with the slash stripped,
    // "/data/Projects/" gives "Projects".
    if (refused.size() == 1)
        return QStringLiteral("“%1” Did Not Open").arg(refused.front().adjusted(QUrl::StripTrailingSlash).fileName());
    return QStringLiteral("%1 Items Did Not Open").arg(refused.size());
}

} // namespace ItemCommands

namespace SearchTexts
{

QString count(qsizetype found, qsizetype total)
{
    return QStringLiteral("%1 of %2").arg(found).arg(total);
}

QString countSpoken(qsizetype found, qsizetype total)
{
    return count(found, total) + QStringLiteral(" items match");
}

QString fieldName(const QString& foldName)
{
    return QStringLiteral("Search ") + foldName;
}

} // namespace SearchTexts

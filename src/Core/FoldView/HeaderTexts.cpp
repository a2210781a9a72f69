/*
 * Builds the header's wording from the state the caller passes in; nothing is kept between calls,
 * so a text must be asked for again when its fold changes.
 */
#include "FoldView/HeaderTexts.h"

namespace HeaderTexts
{

QString chevronLabel(bool collapsed, const QString& displayName)
{
    return (collapsed ? QStringLiteral("Expand ") : QStringLiteral("Collapse ")) + displayName;
}

QString chevronHelp(bool collapsed, bool foldsRaised)
{
    const QString action = collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse");
    return foldsRaised ? action + QStringLiteral("\nEsc sends folds back") : action;
}

QString portalHelp(const QString& path)
{
    // For "/data/Projects" the last slash is at 5, giving the name "Projects" and the parent
    // "/data"; for "/Projects" it is at 0. The path must not end in a slash, or the name comes out
    // empty.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    // The root's parent is the root itself, not an empty line.
    const QString parent = slash > 0 ? path.left(slash) : QStringLiteral("/");
    return QStringLiteral("Shows \u201C") + name + QStringLiteral("\u201D\nin ") + parent;
}

QString titleLabel(const QString& displayName, const QString& status)
{
    return displayName + QStringLiteral(", ") + status;
}

QString renamePlaceholder(bool isPortal)
{
    return isPortal ? QStringLiteral("Portal Name") : QStringLiteral("Fold Name");
}

QString renameDraft(bool nameHidden, const QString& displayName)
{
    return nameHidden ? QString() : displayName;
}

} // namespace HeaderTexts

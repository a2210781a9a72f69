/*
 * Refusals come first and acceptance last, over roles that run from the element hit outwards to
 * its parents.
 */
#include "Desktop/DesktopClickClassifier.h"

#include <QStringList>

namespace
{

const QStringList windowRoles { QStringLiteral("frame"), QStringLiteral("window"), QStringLiteral("dialog") };
const QString iconRole = QStringLiteral("icon");
const QStringList emptyAreaRoles { QStringLiteral("scroll pane"), QStringLiteral("layered pane"),
    QStringLiteral("panel"), QStringLiteral("filler") };

} // namespace

bool DesktopClickClassifier::isEmptyDesktop(const DesktopClickTarget& target, bool iconsHidden)
{
    if (!target.desktopWindow || target.roles.isEmpty())
        return false;
    for (const QString& role : target.roles) {
        if (windowRoles.contains(role))
            return false;
    }
    // The icon may sit at any depth: for "label" inside "icon" the answer is iconsHidden, and the
    // element's own role is not looked at.
    if (target.roles.contains(iconRole))
        return iconsHidden;
    return emptyAreaRoles.contains(target.roles.first());
}

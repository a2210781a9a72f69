#pragma once

#include <QString>

// The words of a fold panel's header that assistive technology and help tags carry.
namespace HeaderTexts
{

// "Expand " or "Collapse " and the display name.
QString chevronLabel(bool collapsed, const QString& displayName);
// "Expand" or "Collapse", with the hint about Esc on a second line while the folds are raised.
QString chevronHelp(bool collapsed, bool foldsRaised);
// Shows “Projects” on the first line and "in " with the parent folder on the second.
QString portalHelp(const QString& path);
// The title row as one element: the display name, ", " and the status, even while the name is hidden.
QString titleLabel(const QString& displayName, const QString& status);
// The rename field's placeholder and accessibility label.
QString renamePlaceholder(bool isPortal);
// What the rename field opens with: nothing while the name is hidden, else the name.
QString renameDraft(bool nameHidden, const QString& displayName);

} // namespace HeaderTexts

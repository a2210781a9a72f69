#pragma once

#include "Folds/Rect.h"

#include <QList>
#include <QString>

// Display configurations and whether a panel's header can be grabbed.
namespace DisplayLayout
{

// The key naming a set of screens: each screen as "x,y,width,height" rounded half away from
// zero, the parts sorted as strings and joined with "|"; the order of the screens does not
// matter and no screens give "".
QString configurationKey(const QList<Rect>& screens);

// Whether the top strip of `frame` (the header, or the whole frame when shorter) shows at least
// 44 by 18 points (or all of a smaller strip) on one of the screens.
bool isReachable(const Rect& frame, double header, const QList<Rect>& screens);

} // namespace DisplayLayout

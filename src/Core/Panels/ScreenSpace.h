#pragma once

#include "Folds/Rect.h"

#include <QRect>

// Conversion between the panels' space (points, y upward, origin at the first screen's
// bottom-left corner) and the window system's (pixels, y downward, global).
namespace ScreenSpace
{
// `first` is the first screen's geometry in the window system's space.
Rect fromNative(const QRect& native, const QRect& first);
// Rounded to whole pixels; values that are not finite or lie far outside any screen are
// clamped, so that a damaged stored frame cannot overflow integer geometry.
QRect toNative(const Rect& rect, const QRect& first);
} // namespace ScreenSpace

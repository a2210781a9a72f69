#pragma once

#include "Folds/FoldViewOptions.h"

#include <QColor>
#include <QImage>
#include <QPalette>

#include <optional>

// The colours a fold panel paints with: the tints as fixed colours, the rest from the palette,
// so panels follow the desktop's light or dark scheme.
namespace PanelColors
{

// A tint's colour; absent for none.
std::optional<QColor> tint(FoldTint tint);
// The 12 x 12 image standing for a tint in menus: a filled circle, or an outlined one for none.
QImage swatch(FoldTint tint, const QPalette& palette);

QColor window(const QPalette& palette);
QColor separator(const QPalette& palette);
QColor accent(const QPalette& palette);
QColor focusRing(const QPalette& palette);
QColor secondaryLabel(const QPalette& palette);
// The fill of a selection in a window without the keyboard: the palette's own inactive highlight
// where it has a distinct one, else a quiet grey between the window and its text (many palettes
// give inactive windows the active blue, which would hide which panel has the keyboard).
QColor unemphasisedSelection(const QPalette& palette);
QColor tertiaryLabel(const QPalette& palette);
// The faintest fill of the label hierarchy, behind hovered rows and resting controls.
QColor quaternaryFill(const QPalette& palette);
// `colour` at the opacity `alpha`.
QColor faded(QColor colour, double alpha);

} // namespace PanelColors

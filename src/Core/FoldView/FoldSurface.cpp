/*
 * Turns the accessibility preferences, tint and drop state into opacities and a border; fields not
 * set here keep the struct's defaults.
 */
#include "FoldView/FoldSurface.h"

FoldSurface FoldSurface::of(const DisplayPreferences& display, FoldTint tint, bool dropTargeted, bool isPortal)
{
    FoldSurface surface;
    const bool contrast = display.increaseContrast;
    // Either preference alone makes the background opaque, since the condition covers both.
    surface.backgroundOpacity = display.reduceTransparency || contrast ? 1.0 : 0.35;
    if (tint != FoldTint::none) {
        surface.tintOpacity = contrast ? 0.14 : 0.08;
        surface.bandOpacity = contrast ? 0.3 : 0.18;
    }
    if (dropTargeted && !isPortal) {
        surface.border = Border::accent;
        surface.borderWidth = 2;
    } else {
        surface.borderWidth = contrast ? 2 : 1;
    }
    return surface;
}

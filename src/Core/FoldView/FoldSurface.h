#pragma once

#include "FoldView/DisplayPreferences.h"
#include "Folds/FoldViewOptions.h"

#include <optional>

// How a fold panel's background, border and header band are drawn: which colours at which
// opacity and width. The colours themselves are the palette's, picked by the widgets.
struct FoldSurface {
    enum class Border { separator, accent };

    double backgroundOpacity = 0.35; // of the window background colour
    std::optional<double> tintOpacity; // of the tint colour over it; absent without a tint
    std::optional<double> bandOpacity; // of the tint colour behind the header; absent without a tint
    Border border = Border::separator;
    double borderWidth = 1;

    bool operator==(const FoldSurface&) const = default;

    // `dropTargeted`: a drag offering files is over the panel; a portal keeps its usual border
    // then, since it refuses them.
    static FoldSurface of(const DisplayPreferences& display, FoldTint tint, bool dropTargeted, bool isPortal);

    static constexpr double cornerRadius = 12;
    static constexpr double headerHeight = 40;
    static constexpr double bandStripHeight = 3;
};

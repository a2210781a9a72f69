#pragma once

#include "Folds/FoldLayout.h"
#include "Folds/Rect.h"

#include <QList>
#include <QString>

#include <optional>

// Where a fold panel stands: the arithmetic of its frames between the stored layout, the
// screens and the collapsed state, apart from any window. Frames are in the window system's
// y-up space; a panel collapses and expands about its top edge.
namespace PanelFrames
{

constexpr double headerHeight = 40;
constexpr double minimumWidth = 200;
constexpr double minimumExpandedHeight = 140;
constexpr double cascadeStep = 28;
constexpr double cascadeInset = 40;
constexpr double defaultWidth = 340;
constexpr double defaultHeight = 260;
// Where the cascade is laid out when there is no screen at all.
constexpr Rect noScreen { 0, 0, 1280, 800 };

// The frame a layout keeps for the display configuration `key`, else its plain frame; absent
// when what it holds could not stand on any screen.
std::optional<Rect> stored(const FoldLayout& layout, const QString& key);

// `frame` with another height, its top edge where it was.
Rect withHeight(const Rect& frame, double height);

// The header strip of `frame`: what a collapsed panel shows.
Rect headerOf(const Rect& frame);

// Where the panel at `index` goes in the cascade inside `bounds`, at the given size: every ninth
// lands where the first did.
Rect cascaded(const Rect& bounds, int index, double width = defaultWidth, double height = defaultHeight);

// The frame a panel opens at: the stored frame for `key`, else `cascade`; only its header while
// the layout is collapsed.
Rect opening(const std::optional<FoldLayout>& layout, const QString& key, const Rect& cascade);

// What a layout records of a panel standing at `current`: the frame itself, or while the layout
// is collapsed, the frame at the expanded height stored for `key` (the current one when none).
Rect recorded(const FoldLayout& layout, const QString& key, const Rect& current);

// The height a panel of `layout` takes when it toggles: the header's when it collapses, else its
// stored expanded height for `key` (the default one when none).
double toggledHeight(const FoldLayout& layout, const QString& key);

// A frame that cannot be reached on any screen, placed in the cascade inside `bounds` and shrunk
// to fit them.
Rect reachable(const Rect& frame, const Rect& bounds, int index);

// The index of the screen frame that shares the largest area with `frame`; absent when none
// shares any.
std::optional<qsizetype> screenHolding(const Rect& frame, const QList<Rect>& screens);

} // namespace PanelFrames

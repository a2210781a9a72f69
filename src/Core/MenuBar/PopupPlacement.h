#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the status item's popup goes: next to the tray icon, or to the click where the tray
// does not say where its icon is.
namespace PopupPlacement
{

// The space left between the anchor and the popup.
inline constexpr int gap = 4;

// The top-left corner of a popup of `size` beside `anchor` (the icon's frame, or the click as a
// 1 x 1 rectangle) on a screen of frame `screen`: centred on the anchor, below it while the
// anchor lies in the upper half of the screen and above it otherwise, then moved inside
// `workArea`. A popup larger than the work area keeps to its top-left corner.
QPoint topLeft(const QRect& anchor, const QSize& size, const QRect& screen, const QRect& workArea);

} // namespace PopupPlacement

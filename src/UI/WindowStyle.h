#pragma once

#include <QString>

class QWidget;

// The frame of Brimcove's own windows (the tidy preview, the settings): a title and a close
// button, neither resizing nor minimising, sized by their content, and kept when closed so
// that whoever made them can show them again.
namespace WindowStyle
{

// Call once the window's layout is in place.
void titledAndClosable(QWidget& window, const QString& title);

} // namespace WindowStyle

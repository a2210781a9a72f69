#pragma once

#include <QFont>

// The tray panel's text sizes, in pixels as the design gives them in points.
namespace PanelFonts
{

QFont system(int size, QFont::Weight weight = QFont::Normal);
QFont monospaced(int size, QFont::Weight weight = QFont::Normal);

} // namespace PanelFonts

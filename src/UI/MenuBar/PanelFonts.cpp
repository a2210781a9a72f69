/*
 * Derives the panel's fonts from the application's font and the platform's fixed-width one,
 * replacing pixel size and weight and keeping the family.
 */
#include "UI/MenuBar/PanelFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace PanelFonts
{

QFont system(int size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QFont monospaced(int size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

} // namespace PanelFonts

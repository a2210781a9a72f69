/*
 * Checks the colour ItemPainter fills a selected item with, with and without keyboard emphasis,
 * over four palettes. Each palette goes through fill() twice, and the results are held against its
 * own Highlight colours. Where a case names no expected quiet colour, the quiet fill has to be a
 * grey that stands off from the window.
 */
#include "UI/DesktopLook.h"
#include "UI/FoldView/ItemPainter.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace
{

QColor fill(const QPalette& palette, ItemLook::Fill kind)
{
    return ItemPainter::fillColor(palette, kind);
}

TEST(ItemColors, ASelectionWithoutTheKeyboardIsToldApartFromOneWithIt)
{
    // Like the toolkit's own palette on X11: inactive windows get the active blue.
    QPalette sameBlue(QColor(239, 239, 239), QColor(239, 239, 239));
    // Without a group, setColor writes the role for all groups, so active and inactive start out
    // equal; the copy below then changes the inactive one alone.
    sameBlue.setColor(QPalette::Highlight, QColor(48, 140, 198));
    QPalette ownInactive = sameBlue;
    ownInactive.setColor(QPalette::Inactive, QPalette::Highlight, QColor(200, 215, 230));
    const struct {
        const char* name;
        QPalette palette;
        std::optional<QColor> unemphasised; // absent: a grey of its own
    } cases[] = {
        { "the application's default", QGuiApplication::palette(), std::nullopt },
        { "the same blue in both groups", sameBlue, std::nullopt },
        { "a distinct inactive highlight", ownInactive, QColor(200, 215, 230) },
        { "the dark scheme", DesktopLook::dark(), DesktopLook::dark().color(QPalette::Inactive, QPalette::Highlight) },
    };
    for (const auto& c : cases) {
        const QColor selected = fill(c.palette, ItemLook::Fill::selected);
        const QColor quiet = fill(c.palette, ItemLook::Fill::unemphasizedSelected);
        EXPECT_EQ(selected, c.palette.color(QPalette::Active, QPalette::Highlight)) << c.name;
        EXPECT_NE(quiet.rgb(), selected.rgb()) << c.name;
        if (c.unemphasised) {
            EXPECT_EQ(quiet, *c.unemphasised) << c.name;
            continue;
        }
        // A grey, set off from the window it is drawn on.
        EXPECT_TRUE(quiet.red() == quiet.green() && quiet.green() == quiet.blue()) << c.name;
        // Lightness runs from 0 to 255. On the window of 239 in sameBlue the grey must be 214 or
        // darker, since 239 + 25 is out of range.
        EXPECT_GE(std::abs(quiet.lightness() - c.palette.color(QPalette::Window).lightness()), 25) << c.name;
    }
}

} // namespace

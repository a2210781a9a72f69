#pragma once

#include "Folds/FoldViewOptions.h"

// How one item of the browser is painted, as roles the view maps onto its palette.
namespace ItemLook
{

enum class Fill {
    clear,
    selected, // the palette's highlight of an active window
    unemphasizedSelected, // the highlight of an inactive window
};
enum class Text {
    primary,
    selected, // the highlighted text colour
    secondary, // the primary colour at half strength
};

struct Colors {
    Fill fill = Fill::clear;
    Text text = Text::primary;
    bool operator==(const Colors&) const = default;
};

// A selected item is emphasised only while its window is the active one.
constexpr Colors colors(bool selected, bool windowIsKey)
{
    if (!selected)
        return {};
    return windowIsKey ? Colors { Fill::selected, Text::selected }
                       : Colors { Fill::unemphasizedSelected, Text::primary };
}

// A list row's kind: secondary beside a primary name, else in the name's own colour.
constexpr Text kindText(Colors colors)
{
    return colors.text == Text::primary ? Text::secondary : colors.text;
}

// Blur radii in points while the folds are blurred for privacy; the kind text is never blurred.
struct Blur {
    double thumbnail = 0;
    double name = 0;
    bool operator==(const Blur&) const = default;
};
constexpr Blur blur(bool blurred, FoldViewStyle style)
{
    if (!blurred)
        return {};
    return { style == FoldViewStyle::icons ? 8.0 : 4.0, 6.0 };
}

// The search bar row shows while there is search text or the search field has the keyboard.
constexpr bool showsSearchBar(bool searchIsEmpty, bool searchFocused)
{
    return !searchIsEmpty || searchFocused;
}

} // namespace ItemLook

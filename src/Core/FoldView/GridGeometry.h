#pragma once

#include "Folds/FoldViewOptions.h"

#include <optional>

// Where a fold's items stand in its item area, in points, y growing downward from the top of
// the scrolled content. The view measures the height of one cell or row from its fonts; the
// rest follows from the style, the icon size and the width it is given. Only the items near the
// viewport are ever laid out, so every answer is computed, not stored.
class GridGeometry
{
public:
    static constexpr double padding = 8; // around the items
    static constexpr double gridSpacing = 8; // between columns and between rows of the grid
    static constexpr double listSpacing = 2; // between the rows of the list

    struct Box {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Box&) const = default;
    };
    // Indices [first, last) of the items a viewport touches.
    struct Range {
        int first = 0;
        int last = 0;
        bool operator==(const Range&) const = default;
    };

    GridGeometry(FoldViewStyle style, FoldIconSize size, double width, double itemHeight, int count);

    static int cellWidth(FoldIconSize size);
    static int thumbnailSide(FoldViewStyle style, FoldIconSize size);

    int columns() const { return m_columns; }
    int count() const { return m_count; }
    double contentHeight() const;
    // The cell of the grid, or the row of the list, of the item at `index`.
    Box itemBox(int index) const;
    // The item under a point of the content; absent between cells and past the last item.
    std::optional<int> itemAt(double x, double y) const;
    // The items a viewport from `top` of `height` touches, widened by `margin` on both sides.
    Range visible(double top, double height, double margin = 0) const;
    // The new top of a viewport that shows the item at `index` whole with the least scrolling;
    // absent when it is already shown whole.
    std::optional<double> scrollToShow(int index, double top, double height) const;

private:
    double rowPitch() const;

    FoldViewStyle m_style;
    double m_width;
    double m_itemHeight;
    int m_count;
    int m_columns;
    int m_cellWidth;
};

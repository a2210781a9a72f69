/*
 * Computes where items stand, which item lies under a point and which items a viewport needs. The
 * constructor fixes the number of columns; itemBox() places items by it and rowPitch(), and
 * itemAt() and visible() reverse the same arithmetic, so the three must change together. A list is
 * treated as a grid of one column whose rows take the full width.
 */
#include "FoldView/GridGeometry.h"

#include <algorithm>
#include <cmath>

GridGeometry::GridGeometry(FoldViewStyle style, FoldIconSize size, double width, double itemHeight, int count)
    : m_style(style)
    , m_width(width)
    , m_itemHeight(itemHeight)
    , m_count(std::max(count, 0))
    , m_columns(1)
    , m_cellWidth(cellWidth(size))
{
    if (style == FoldViewStyle::icons) {
        // Counts each column with one gap, which leaves at least the padding to the right of the
        // last cell. At width 400 with small icons, 392 / 92 gives 4 columns, the last ending at
        // 368.
        const double fit = std::trunc((width - padding) / (m_cellWidth + gridSpacing));
        // Never below one, even for a width smaller than the padding, because other methods divide
        // by the column count.
        m_columns = fit >= 2 ? static_cast<int>(fit) : 1;
    }
}

int GridGeometry::cellWidth(FoldIconSize size)
{
    switch (size) {
    case FoldIconSize::small:
        return 84;
    case FoldIconSize::medium:
        return 100;
    case FoldIconSize::large:
        return 132;
    }
    return 100;
}

int GridGeometry::thumbnailSide(FoldViewStyle style, FoldIconSize size)
{
    const bool icons = style == FoldViewStyle::icons;
    switch (size) {
    case FoldIconSize::small:
        return icons ? 48 : 16;
    case FoldIconSize::medium:
        return icons ? 64 : 24;
    case FoldIconSize::large:
        return icons ? 96 : 32;
    }
    return icons ? 64 : 24;
}

double GridGeometry::rowPitch() const
{
    return m_itemHeight + (m_style == FoldViewStyle::icons ? gridSpacing : listSpacing);
}

double GridGeometry::contentHeight() const
{
    // Rounds up so that a part-filled row counts: 9 items in 4 columns make (9 + 3) / 4 = 3 rows.
    const int rows = (m_count + m_columns - 1) / m_columns;
    if (rows == 0)
        return 2 * padding;
    // The last row has no gap after it, so one gap comes off. Three grid rows of height 100 give
    // 16 + 324 - 8 = 332.
    return 2 * padding + rows * rowPitch() - (rowPitch() - m_itemHeight);
}

GridGeometry::Box GridGeometry::itemBox(int index) const
{
    const int row = index / m_columns;
    const double y = padding + row * rowPitch();
    if (m_style == FoldViewStyle::list)
        return { padding, y, std::max(m_width - 2 * padding, 0.0), m_itemHeight };
    const int column = index % m_columns;
    return { padding + column * (m_cellWidth + gridSpacing), y, double(m_cellWidth), m_itemHeight };
}

std::optional<int> GridGeometry::itemAt(double x, double y) const
{
    // Needed before the casts, which truncate toward zero and would put a point in the padding
    // into row or column 0.
    if (y < padding || x < padding)
        return std::nullopt;
    const int row = static_cast<int>((y - padding) / rowPitch());
    const int column
        = m_style == FoldViewStyle::list ? 0 : static_cast<int>((x - padding) / (m_cellWidth + gridSpacing));
    // Without this, a point to the right of the last column would count as an item of the next
    // row.
    if (column >= m_columns)
        return std::nullopt;
    const int index = row * m_columns + column;
    if (index >= m_count)
        return std::nullopt;
    const Box box = itemBox(index);
    // The divisions above include the gap after each cell, so a point in a gap gets this far and
    // is turned away here. The right and bottom edges are outside the box.
    if (x >= box.x + box.width || y >= box.y + box.height)
        return std::nullopt;
    return index;
}

GridGeometry::Range GridGeometry::visible(double top, double height, double margin) const
{
    if (m_count == 0)
        return {};
    // Shifts the viewport so that 0 is the top of the first row.
    const double from = std::max(top - margin - padding, 0.0);
    const double to = top + height + margin - padding;
    if (to <= 0)
        return {};
    const int firstRow = static_cast<int>(from / rowPitch());
    // Rounded up because the end is exclusive. With 4 columns, a pitch of 108, top 200, height 300
    // and no margin, the rows run from 192 / 108 = 1 up to 492 / 108, raised to 5, giving items 4
    // to 19.
    const int lastRow = static_cast<int>(std::ceil(to / rowPitch()));
    return { std::min(firstRow * m_columns, m_count), std::min(lastRow * m_columns, m_count) };
}

std::optional<double> GridGeometry::scrollToShow(int index, double top, double height) const
{
    const Box box = itemBox(index);
    const double bottom = box.y + box.height;
    if (box.y >= top && bottom <= top + height)
        return std::nullopt;
    // Taller than the viewport, or above it: its top comes first.
    if (box.y < top || box.height > height)
        return box.y;
    // The item ends below the viewport and fits in it, so their bottoms are lined up.
    return bottom - height;
}

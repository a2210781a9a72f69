/*
 * Checks the arithmetic that places items in a panel, and the small rules for how an item looks. A
 * geometry is built from style, icon size, width, item height and item count, and then answers
 * where an item is, which item is at a point, which items a viewport touches and how far to
 * scroll. The expected numbers follow from 8 of padding at the edges and a gap of 8 between icon
 * cells or 2 between list rows.
 */
#include "FoldView/GridGeometry.h"
#include "FoldView/ItemLook.h"

#include <gtest/gtest.h>

namespace
{

struct ColumnCase {
    FoldViewStyle style;
    FoldIconSize size;
    double width;
    int columns;
};

TEST(GridGeometryTest, ColumnsFollowTheWidth)
{
    // A small cell is 84 wide, so n columns need 16 + 84n + 8(n - 1). Two need 192, so 191 gives
    // one, and three need 284. There is at least one column even at width 0, and a list has one at
    // any width.
    const ColumnCase cases[] = {
        { FoldViewStyle::icons, FoldIconSize::small, 191, 1 },
        { FoldViewStyle::icons, FoldIconSize::small, 192, 2 },
        { FoldViewStyle::icons, FoldIconSize::small, 284, 3 },
        { FoldViewStyle::icons, FoldIconSize::small, 332, 3 },
        { FoldViewStyle::icons, FoldIconSize::large, 332, 2 },
        { FoldViewStyle::icons, FoldIconSize::medium, 20, 1 },
        { FoldViewStyle::icons, FoldIconSize::medium, 0, 1 },
        { FoldViewStyle::list, FoldIconSize::small, 2000, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridGeometry(c.style, c.size, c.width, 90, 10).columns(), c.columns) << c.width;
}

TEST(GridGeometryTest, CellsAndRowsStandOnTheirPitch)
{
    // Small icons, 3 columns, cells 84 wide and 90 high, 8 apart, 8 of padding.
    const GridGeometry grid(FoldViewStyle::icons, FoldIconSize::small, 300, 90, 7);
    EXPECT_EQ(grid.itemBox(0), (GridGeometry::Box { 8, 8, 84, 90 }));
    // Item 4 is in the second row and second column: x is 8 + 92 = 100 and y is 8 + 98 = 106.
    EXPECT_EQ(grid.itemBox(4), (GridGeometry::Box { 100, 106, 84, 90 }));
    EXPECT_DOUBLE_EQ(grid.contentHeight(), 8 + 3 * 90 + 2 * 8 + 8);
    EXPECT_EQ(grid.itemAt(101, 107), 4);
    EXPECT_EQ(grid.itemAt(95, 50), std::nullopt); // between two columns
    // The point is inside the third cell of the third row, which would be item 8, but there are
    // only 7 items.
    EXPECT_EQ(grid.itemAt(200, 250), std::nullopt); // past the last item

    // A list row takes the full width less the padding: 300 - 16 = 284.
    const GridGeometry list(FoldViewStyle::list, FoldIconSize::small, 300, 20, 3);
    EXPECT_EQ(list.itemBox(2), (GridGeometry::Box { 8, 8 + 2 * 22, 284, 20 }));
    EXPECT_DOUBLE_EQ(list.contentHeight(), 8 + 3 * 20 + 2 * 2 + 8);
    EXPECT_DOUBLE_EQ(GridGeometry(FoldViewStyle::list, FoldIconSize::small, 300, 20, 0).contentHeight(), 16);
}

TEST(GridGeometryTest, OnlyTheItemsNearTheViewportAreVisible)
{
    // 2,000 rows of 20 with a pitch of 22: a viewport of 220 touches ten or eleven of them.
    const GridGeometry list(FoldViewStyle::list, FoldIconSize::small, 300, 20, 2000);
    // A range ends before its last index. Row 9 starts at 206 and is touched, row 10 starts at 228
    // and is not.
    EXPECT_EQ(list.visible(0, 220), (GridGeometry::Range { 0, 10 }));
    // Row 99 spans 2186 to 2206 and still reaches into the viewport, and row 109 starts at 2406,
    // before its end at 2420.
    EXPECT_EQ(list.visible(22 * 100, 220), (GridGeometry::Range { 99, 110 }));
    // The margin of 44 widens the viewport on both sides, which takes in two more rows at each
    // end.
    EXPECT_EQ(list.visible(22 * 100, 220, 44), (GridGeometry::Range { 97, 112 }));
    EXPECT_EQ(list.visible(list.contentHeight() - 220, 220).last, 2000);

    const GridGeometry grid(FoldViewStyle::icons, FoldIconSize::small, 300, 90, 10);
    EXPECT_EQ(grid.visible(0, 100), (GridGeometry::Range { 0, 3 })); // the second row starts at 106
    // Rows are taken whole: one point of the second row brings in all three of its items.
    EXPECT_EQ(grid.visible(0, 107), (GridGeometry::Range { 0, 6 }));
    EXPECT_EQ(
        GridGeometry(FoldViewStyle::icons, FoldIconSize::small, 300, 90, 0).visible(0, 100), (GridGeometry::Range {}));
}

TEST(GridGeometryTest, ScrollingShowsAnItemWithTheLeastMovement)
{
    const GridGeometry list(FoldViewStyle::list, FoldIconSize::small, 300, 20, 100);
    EXPECT_EQ(list.scrollToShow(3, 0, 200), std::nullopt); // already whole on screen
    // This gives 268, the smallest offset that shows the whole row.
    EXPECT_EQ(list.scrollToShow(20, 0, 200), 8 + 20 * 22 + 20 - 200); // below: its bottom at the bottom
    EXPECT_EQ(list.scrollToShow(2, 100, 200), 8 + 2 * 22); // above: its top at the top
    EXPECT_EQ(list.scrollToShow(5, 0, 10), 8 + 5 * 22); // taller than the viewport: its top
}

TEST(ItemLookTest, SelectionColoursDependOnTheActiveWindow)
{
    using namespace ItemLook;
    EXPECT_EQ(colors(true, true), (Colors { Fill::selected, Text::selected }));
    EXPECT_EQ(colors(true, false), (Colors { Fill::unemphasizedSelected, Text::primary }));
    EXPECT_EQ(colors(false, true), (Colors {}));
    // The kind text turns secondary only when the item's text is not in the selected colour, so it
    // follows the emphasis of the selection.
    EXPECT_EQ(kindText(colors(true, true)), Text::selected);
    EXPECT_EQ(kindText(colors(true, false)), Text::secondary);
    EXPECT_EQ(blur(true, FoldViewStyle::icons), (Blur { 8, 6 }));
    EXPECT_EQ(blur(true, FoldViewStyle::list), (Blur { 4, 6 }));
    EXPECT_EQ(blur(false, FoldViewStyle::icons), (Blur {}));
    EXPECT_FALSE(showsSearchBar(true, false));
    EXPECT_TRUE(showsSearchBar(true, true));
    EXPECT_TRUE(showsSearchBar(false, false));
}

} // namespace

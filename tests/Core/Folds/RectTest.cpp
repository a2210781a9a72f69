/*
 * Checks that rectangles intersect only when they share some area, and that swapping the two gives
 * the same answer.
 */
#include "Folds/Rect.h"

#include <gtest/gtest.h>

namespace
{

TEST(RectTest, IntersectsOnlyWithSharedArea)
{
    const Rect square { 0, 0, 10, 10 };
    struct Case {
        const char* name;
        Rect other;
        bool expected;
    };
    // The flat line crosses the square at y 5, but with height 0 it covers no area.
    const std::vector<Case> cases {
        { "overlapping", { 5, 5, 10, 10 }, true },
        { "inside", { 2, 2, 1, 1 }, true },
        { "sharing an edge", { 10, 0, 5, 10 }, false },
        { "sharing a corner", { 10, 10, 5, 5 }, false },
        { "apart", { 20, 0, 5, 5 }, false },
        { "a flat line across", { -5, 5, 20, 0 }, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(square.intersects(c.other), c.expected) << c.name;
        EXPECT_EQ(c.other.intersects(square), c.expected) << c.name;
    }
}

} // namespace

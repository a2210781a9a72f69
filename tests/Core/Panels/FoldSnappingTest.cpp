#include "Panels/FoldSnapping.h"

#include <gtest/gtest.h>

// Found by the test framework through the argument's namespace.
static void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace
{

using namespace FoldSnapping;

const Rect screen { 0, 0, 1000, 800 };

TEST(FoldSnappingTest, OffsetSnapsToTheNearestLineOrTheGrid)
{
    struct Case {
        const char* name;
        QList<double> edges, lines;
        double gridOrigin, gridValue, expected;
    };
    const std::vector<Case> cases {
        { "a line 32 away snaps", { 130 }, { 162 }, 0, 130, 32 },
        { "a line 32.5 away leaves it to the grid", { 130 }, { 162.5 }, 0, 130, 10 },
        { "grid half rounds away from zero", { 130 }, {}, 0, 130, 10 },
        { "grid rounds down below the half", { 129 }, {}, 0, 129, -9 },
        { "grid counts from its origin", { 135 }, {}, 5, 135, 10 },
        { "grid half below the origin", { -130 }, {}, 0, -130, -10 },
        { "equal distances: the first line wins", { 100 }, { 110, 90 }, 0, 100, 10 },
        { "equal distances: the first edge wins", { 100, 200 }, { 210, 90 }, 0, 100, -10 },
        { "the nearest wins over the first", { 100 }, { 120, 95 }, 0, 100, -5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(offset(c.edges, c.lines, c.gridOrigin, c.gridValue), c.expected) << c.name;
}

TEST(FoldSnappingTest, CandidatesAreTheMarginsThenEachFrameFlushAndApart)
{
    const Lines lines = candidates({ { 100, 200, 50, 60 } }, screen);
    EXPECT_EQ(lines.xs, (QList<double> { 10, 990, 100, 150, 90, 160 }));
    EXPECT_EQ(lines.ys, (QList<double> { 10, 790, 200, 260, 190, 270 }));
}

TEST(FoldSnappingTest, MoveLeavesTheStandardGapAndKeepsTheSize)
{
    const Rect other { 0, 300, 200, 200 };
    // Left edge 12 right of the other's right edge: the gap line (210) is nearer than the flush one.
    EXPECT_EQ(moved({ 212, 400, 300, 200 }, { other }, screen), (Rect { 210, 400, 300, 200 }));
    // Nothing near: the left edge goes onto the grid from the screen's left, the top from its top.
    EXPECT_EQ(moved({ 430, 395, 300, 200 }, {}, screen), (Rect { 440, 400, 300, 200 }));
    // The bottom edge snaps to the screen margin when the top has no line near.
    EXPECT_EQ(moved({ 430, 30, 300, 200 }, {}, screen), (Rect { 440, 10, 300, 200 }));
}

TEST(FoldSnappingTest, ResizeSnapsRightAndBottomEdgesAndKeepsTheTopLeft)
{
    const QList<Rect> others { { 370, 0, 100, 50 } }; // a line at x 370, 30 left of the right edge
    const Rect frame { 100, 395, 300, 205 }; // top 600; bottom 395 goes to the grid at 400
    EXPECT_EQ(resized(frame, others, screen, { 250, 150 }, false), (Rect { 100, 400, 270, 200 }));
    EXPECT_EQ(resized(frame, others, screen, { 290, 150 }, false), (Rect { 100, 400, 290, 200 }));
    EXPECT_EQ(resized(frame, others, screen, { 250, 250 }, false), (Rect { 100, 350, 270, 250 }));
    EXPECT_EQ(resized(frame, others, screen, { 250, 150 }, true), (Rect { 100, 395, 270, 205 }));
}

TEST(FoldSnappingTest, AvoidingMovesBesideWidgetsInsideTheBounds)
{
    struct Case {
        const char* name;
        Rect frame;
        QList<Rect> obstacles;
        Rect bounds, expected;
    };
    const std::vector<Case> cases {
        { "no overlap", { 100, 100, 50, 50 }, { { 300, 300, 100, 100 } }, screen, { 100, 100, 50, 50 } },
        { "touching the padding is no overlap", { 410, 300, 50, 50 }, { { 300, 300, 100, 100 } }, screen,
            { 410, 300, 50, 50 } },
        { "nearest side", { 380, 320, 50, 50 }, { { 300, 300, 100, 100 } }, screen, { 410, 320, 50, 50 } },
        { "a widget at the right edge never pushes out to the right", { 950, 350, 40, 100 }, { { 900, 300, 100, 200 } },
            screen, { 850, 350, 40, 100 } },
        { "no side inside the bounds: the nearest of all, the first on ties", { 40, 40, 20, 20 },
            { { 0, 0, 100, 100 } }, { 0, 0, 100, 100 }, { 110, 40, 20, 20 } },
        { "widgets that push back and forth: the frame reached after six rounds", { 380, 320, 50, 50 },
            { { 300, 300, 100, 100 }, { 430, 300, 100, 100 } }, screen, { 370, 320, 50, 50 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(avoiding(c.frame, c.obstacles, c.bounds), c.expected) << c.name;
}

TEST(FoldSnappingTest, ArrangedFillsColumnsFromTheTopLeft)
{
    const Rect area { 0, 0, 1000, 500 };
    EXPECT_TRUE(arranged({}, area, {}).isEmpty());
    EXPECT_EQ(arranged({ { 200, 100 } }, area, {}), (QList<Rect> { { 10, 390, 200, 100 } }));
    // The third does not fit below the first two; the new column starts right of the widest.
    EXPECT_EQ(arranged({ { 150, 200 }, { 200, 200 }, { 100, 200 } }, area, {}),
        (QList<Rect> { { 10, 290, 150, 200 }, { 10, 80, 200, 200 }, { 220, 290, 100, 200 } }));
    // A widget in the way pushes the panel below it, with the gap kept.
    EXPECT_EQ(arranged({ { 200, 100 } }, area, { { 0, 350, 100, 100 } }), (QList<Rect> { { 10, 240, 200, 100 } }));
    // The first column is not held to the right edge.
    EXPECT_EQ(arranged({ { 1200, 100 } }, area, {}), (QList<Rect> { { 10, 390, 1200, 100 } }));
}

TEST(FoldSnappingTest, ArrangedNeverLeavesTheBoundsBeyondTheFirstColumn)
{
    const Rect area { 0, 0, 500, 250 };
    // The third is too wide for the second column and fits nowhere: it takes the corner. The
    // fourth is searched for from the first column again and fits under the second.
    EXPECT_EQ(arranged({ { 200, 200 }, { 100, 100 }, { 300, 100 }, { 50, 50 } }, area, {}),
        (QList<Rect> { { 10, 40, 200, 200 }, { 220, 140, 100, 100 }, { 10, 140, 300, 100 }, { 220, 80, 50, 50 } }));
}

TEST(FoldSnappingTest, MorePanelsThanFitLandInsideOrAtTheCorner)
{
    const Rect area { 0, 0, 1000, 500 };
    QList<QSizeF> sizes;
    for (int i = 0; i < 20; ++i)
        sizes << QSizeF(i % 2 ? 400 : 100, 100);
    const QList<Rect> frames = arranged(sizes, area, {});
    ASSERT_EQ(frames.size(), sizes.size());
    // The first panel is placed at the corner; any later one there fitted nowhere.
    QList<bool> atCorner;
    for (qsizetype i = 0; i < frames.size(); ++i)
        atCorner << (i > 0 && frames[i] == Rect { 10, 490 - sizes[i].height(), sizes[i].width(), sizes[i].height() });
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (atCorner[i])
            continue;
        const Rect& frame = frames[i];
        EXPECT_TRUE(frame.minX() >= 10 && frame.maxX() <= 1000 && frame.minY() >= 10 && frame.maxY() <= 490) << i;
        for (qsizetype j = 0; j < i; ++j) {
            const Rect apart { frames[j].x - 10, frames[j].y - 10, frames[j].width + 20, frames[j].height + 20 };
            EXPECT_TRUE(atCorner[j] || !apart.intersects(frame)) << i << " overlaps " << j;
        }
    }
    EXPECT_TRUE(atCorner.contains(true));
}

} // namespace

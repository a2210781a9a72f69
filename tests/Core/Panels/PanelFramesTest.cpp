/*
 * Covers where a panel's frame comes from and what is written back: the frame kept for the current
 * screens, then the plain one, then the cascade. The y axis points up, so a change of height has
 * to move y to hold the top edge still. Collapsing leaves a header at that edge, and recording
 * turns the header back into a full frame using the stored height.
 */
#include "Panels/PanelFrames.h"

#include <gtest/gtest.h>

#include <limits>

// Found by the test framework through the argument's namespace.
static void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace
{

using namespace PanelFrames;

// Key into a layout's per-screen frames. The lookup in the code under test must receive the same
// string under which layout() stores the frame.
const QString here = QStringLiteral("1920x1080@0,0");
const Rect plain { 100, 500, 300, 200 };
const Rect forHere { 700, 300, 320, 240 };
const Rect nowhere { 0, 0, 0, 200 }; // no width: stands on no screen

// Without a second frame the map is left as make() built it, which gives the cases where only the
// plain frame can apply.
FoldLayout layout(const Rect& frame, bool collapsed, std::optional<Rect> displayed = std::nullopt)
{
    FoldLayout made = FoldLayout::make(frame, collapsed);
    if (displayed)
        made.displays = QMap<QString, Rect> { { here, *displayed } };
    return made;
}

TEST(PanelFramesTest, APanelOpensAtItsStoredFrameForTheseScreensOrInTheCascade)
{
    const Rect cascade { 40, 500, 340, 260 };
    const struct {
        const char* name;
        std::optional<FoldLayout> stored;
        Rect expected;
    } cases[] = {
        { "no layout: the cascade", std::nullopt, cascade },
        { "the frame kept for these screens", layout(plain, false, forHere), forHere },
        { "the plain frame, none kept for these screens", layout(plain, false), plain },
        { "a kept frame that stands nowhere falls back to the plain one", layout(plain, false, nowhere), plain },
        { "nothing that stands anywhere: the cascade", layout(nowhere, false), cascade },
        { "collapsed: the header, top edge kept", layout(plain, true, forHere), Rect { 700, 500, 320, 40 } },
        { "collapsed over the cascade", layout(nowhere, true), Rect { 40, 720, 340, 40 } },
    };
    // Collapsed example: forHere has its top at 300 + 240 = 540, so a 40 high header starts at y
    // 500. The cascade's top is 760, which puts its header at 720.
    for (const auto& c : cases)
        EXPECT_EQ(opening(c.stored, here, cascade), c.expected) << c.name;
}

// A collapsed panel is recorded and reopened at its expanded height, its top edge where it stands.
TEST(PanelFramesTest, ACollapsedPanelKeepsItsExpandedHeight)
{
    // The top edge is 660 + 40 = 700, and the expected recorded frames keep it there.
    const Rect header { 60, 660, 320, 40 };
    const struct {
        const char* name;
        FoldLayout stored;
        Rect recorded;
        double toggled;
    } cases[] = {
        { "expanded: as it stands; collapsing takes the header's height", layout(plain, false, forHere), header,
            headerHeight },
        { "collapsed: the height kept for these screens", layout(plain, true, forHere), Rect { 60, 460, 320, 240 },
            240 },
        { "collapsed: the plain height", layout(plain, true), Rect { 60, 500, 320, 200 }, 200 },
        { "collapsed with no height to go back to", layout(nowhere, true), header, defaultHeight },
    };
    for (const auto& c : cases) {
        // Position and width come from the header as it stands, only the height from the layout:
        // 700 - 240 gives y 460, and the plain height gives 700 - 200 = 500. In the last row the
        // stored height of 200 does not count, because its frame has no width; the header is then
        // recorded unchanged and expanding uses the default height.
        EXPECT_EQ(recorded(c.stored, here, header), c.recorded) << c.name;
        EXPECT_EQ(toggledHeight(c.stored, here), c.toggled) << c.name;
    }
}

TEST(PanelFramesTest, TheCascadeStepsDownFromTheTopLeftAndStartsAgainAtTheNinth)
{
    // The top is 30 + 770 = 800. The first frame starts 40 in from the left and 40 below the top,
    // so y is 800 - 40 - 260 = 500. Each step adds 28 to x and takes 28 from y: three steps give
    // 124 and 416.
    const Rect bounds { 0, 30, 1280, 770 };
    EXPECT_EQ(cascaded(bounds, 0), (Rect { 40, 500, 340, 260 }));
    EXPECT_EQ(cascaded(bounds, 3), (Rect { 124, 416, 340, 260 }));
    EXPECT_EQ(cascaded(bounds, 8), cascaded(bounds, 0));
    // A frame that cannot be reached goes into the cascade, no larger than the bounds allow.
    EXPECT_EQ(reachable(Rect { 5000, 5000, 2000, 300 }, bounds, 1), (Rect { 68, 432, 1200, 300 }));
    EXPECT_EQ(withHeight(plain, 50), (Rect { 100, 650, 300, 50 }));
    EXPECT_EQ(headerOf(plain), (Rect { 100, 660, 300, 40 }));
}

TEST(PanelFramesTest, APanelBelongsToTheScreenItSharesMostWith)
{
    const QList<Rect> screens { { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 } };
    const struct {
        const char* name;
        Rect frame;
        std::optional<qsizetype> expected;
    } cases[] = {
        { "inside the first", { 100, 100, 300, 200 }, 0 },
        { "mostly on the second", { 1800, 100, 300, 200 }, 1 },
        { "only touching the first's edge", { -300, 100, 300, 200 }, std::nullopt },
        { "off every screen", { 5000, 5000, 300, 200 }, std::nullopt },
    };
    // The second row's frame spans x 1800 to 2100, with 120 on the first screen and 180 on the
    // second. A shared edge has no area, so it does not count as holding the frame.
    for (const auto& c : cases)
        EXPECT_EQ(screenHolding(c.frame, screens), c.expected) << c.name;
    EXPECT_EQ(screenHolding(plain, {}), std::nullopt);
}

} // namespace

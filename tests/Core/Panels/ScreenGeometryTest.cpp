#include "Panels/ScreenSpace.h"
#include "Panels/WorkArea.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ScreenSpace, FlipsAroundTheFirstScreenBothWays)
{
    // A first screen that does not start at the global origin, and a frame on a screen to its left.
    const QRect first(100, 50, 1920, 1080);
    struct Case {
        QRect native;
        Rect panels;
    };
    const Case cases[] = {
        { QRect(100, 50, 1920, 1080), Rect { 0, 0, 1920, 1080 } },
        { QRect(140, 90, 340, 260), Rect { 40, 1130 - 90 - 260, 340, 260 } },
        { QRect(-1180, 50, 1280, 1024), Rect { -1280, 56, 1280, 1024 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenSpace::fromNative(c.native, first), c.panels);
        EXPECT_EQ(ScreenSpace::toNative(c.panels, first), c.native);
    }
}

TEST(ScreenSpace, DamagedFramesStayInsideIntegerGeometry)
{
    const QRect first(0, 0, 1280, 800);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Rect& r : { Rect { inf, 0, 100, 100 }, Rect { nan, nan, nan, nan }, Rect { 1e300, -1e300, 1e300, 5 } }) {
        const QRect native = ScreenSpace::toNative(r, first);
        EXPECT_GE(native.width(), 0);
        EXPECT_GE(native.height(), 0);
        EXPECT_LE(std::abs(qint64(native.x())), 2'000'000);
        EXPECT_LE(std::abs(qint64(native.y())), 2'000'000);
    }
    // Edges round to whole pixels.
    EXPECT_EQ(ScreenSpace::toNative(Rect { 10.4, 20.6, 99.7, 50.2 }, first), QRect(10, 729, 100, 50));
}

TEST(WorkArea, ReservationsReachOnlyTheScreensTheyTouch)
{
    // Two screens side by side on a 3200 × 1080 display; the right one is 1200 high.
    const QSize display(3200, 1200);
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1200);
    WorkArea::Strut bar {};
    bar.top = 30;
    bar.topStartX = 0;
    bar.topEndX = 1919;
    WorkArea::Strut dock {};
    dock.bottom = 48; // from the display's bottom edge, along the right screen only
    dock.bottomStartX = 1920;
    dock.bottomEndX = 3199;
    WorkArea::Strut side {};
    side.left = 64;
    side.leftStartY = 0;
    side.leftEndY = 1079;

    EXPECT_EQ(WorkArea::freeArea(left, display, { bar, dock, side }), QRect(64, 30, 1856, 1050));
    EXPECT_EQ(WorkArea::freeArea(right, display, { bar, dock, side }), QRect(1920, 0, 1280, 1152));
    EXPECT_EQ(WorkArea::freeArea(right, display, {}), right);
    // A strut along a whole edge reaches every screen on that edge.
    const auto whole = WorkArea::Strut::wholeEdges(0, 0, 20, 0, display);
    EXPECT_EQ(WorkArea::freeArea(right, display, { whole }), QRect(1920, 20, 1280, 1180));
    // A reservation larger than the screen leaves the screen as it is rather than nothing.
    WorkArea::Strut huge {};
    huge.top = 5000;
    huge.topEndX = 3199;
    EXPECT_EQ(WorkArea::freeArea(left, display, { huge }), left);
}

TEST(WorkArea, PicksThePublishedAreaOnTheScreen)
{
    const QRect screen(1920, 0, 1280, 1024);
    EXPECT_EQ(WorkArea::onScreen(screen, { QRect(0, 27, 1920, 1053), QRect(1920, 27, 1280, 997) }),
        QRect(1920, 27, 1280, 997));
    EXPECT_EQ(WorkArea::onScreen(screen, { QRect(0, 0, 1920, 1080) }), std::nullopt);
    EXPECT_EQ(WorkArea::onScreen(screen, {}), std::nullopt);
}

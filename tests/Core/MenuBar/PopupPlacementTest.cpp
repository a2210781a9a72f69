/*
 * Checks where a popup panel is put and when it may open again. The placement is computed from
 * rectangles and the guard from the times handed to it, so neither test opens a window or waits.
 */
#include "MenuBar/PopupPlacement.h"
#include "MenuBar/PopupReopenGuard.h"

#include <gtest/gtest.h>

namespace
{

const QRect screen(0, 0, 1280, 800);
const QSize panel(340, 400);

} // namespace

TEST(PopupPlacement, BelowAnIconInTheTopHalfAboveOneInTheBottomHalfAndAlwaysInsideTheWorkArea)
{
    const QRect workArea(0, 24, 1280, 776); // a panel of 24 along the top
    // The panel keeps 4 pixels from the anchor: below, 1 + 22 + 4 = 27; above, 790 - 4 - 400 =
    // 386. The result is then held inside the work area: 1280 - 340 = 940 at the right, and 401 -
    // 4 - 400 = -3 becomes 24 at the top, which also wins when the panel is too tall.
    const struct {
        const char* what;
        QRect anchor;
        QSize size;
        QPoint topLeft;
    } cases[] = {
        { "a tray icon at the top right: below it, pushed left", QRect(1257, 1, 22, 22), panel, { 940, 27 } },
        { "an icon mid-top: centred below it", QRect(600, 1, 22, 22), panel, { 440, 27 } },
        { "a click at the bottom left: above it, pushed right", QRect(5, 790, 1, 1), panel, { 0, 386 } },
        { "an icon just below the middle: above it", QRect(600, 401, 22, 22), panel, { 440, 24 } },
        { "a panel taller than the space above keeps inside the work area", QRect(600, 420, 22, 22), QSize(340, 500),
            { 440, 24 } },
        { "a panel taller than the work area keeps to its top", QRect(600, 1, 22, 22), QSize(340, 900), { 440, 24 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupPlacement::topLeft(c.anchor, c.size, screen, workArea), c.topLeft) << c.what;
}

TEST(PopupReopenGuard, RefusesAnOpeningRightAfterAClose)
{
    // The guard refuses from the close up to, but not including, 300 ms later. A time before the
    // close is allowed, so a clock set back cannot block the popup.
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    PopupReopenGuard guard;
    EXPECT_TRUE(guard.mayOpen(start)) << "never closed";
    guard.closed(start);
    EXPECT_FALSE(guard.mayOpen(start.addMSecs(100)));
    EXPECT_FALSE(guard.mayOpen(start.addMSecs(299)));
    EXPECT_TRUE(guard.mayOpen(start.addMSecs(300)));
    EXPECT_TRUE(guard.mayOpen(start.addMSecs(-5000))) << "a clock set back";
}

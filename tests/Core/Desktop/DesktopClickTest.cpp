/*
 * Checks two pieces of click handling on plain values, without a desktop: isEmptyDesktop judges a
 * target by its window flag and role names, and ClickCounter turns press times and positions into
 * a count within a series. Classifier cases stand alone, but each counter case builds on the
 * presses before it, so their order matters.
 */
#include "Desktop/ClickCounter.h"
#include "Desktop/DesktopClickClassifier.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{

TEST(DesktopClickClassifierTest, EveryRule)
{
    const QString scroll = QStringLiteral("scroll pane");
    const QString layered = QStringLiteral("layered pane");
    const QString icon = QStringLiteral("icon");
    // Roles run from the clicked element outwards. With icons hidden, label, icon, layered pane
    // counts as empty because the icon cannot be seen, while push button, scroll pane does not.
    const struct {
        const char* name;
        bool desktopWindow;
        QStringList roles;
        bool iconsHidden;
        bool empty;
    } cases[] = {
        { "the desktop's icon area", true, { layered, scroll }, false, true },
        { "the desktop's scrolling area itself", true, { scroll }, false, true },
        { "a plain container", true, { QStringLiteral("panel"), scroll }, false, true },
        { "a filler", true, { QStringLiteral("filler") }, true, true },
        { "another window, whatever its roles", false, { layered, scroll }, false, false },
        { "another window with the icons hidden", false, { layered }, true, false },
        { "a desktop that exposes no roles", true, {}, false, false },
        { "a desktop that exposes no roles, icons hidden", true, {}, true, false },
        { "a window inside the desktop", true, { layered, QStringLiteral("dialog") }, false, false },
        { "a frame above an icon", true, { icon, QStringLiteral("frame") }, true, false },
        { "a popup window", true, { QStringLiteral("window") }, false, false },
        { "a visible icon", true, { icon, layered, scroll }, false, false },
        { "a hidden icon", true, { icon, layered, scroll }, true, true },
        { "the label of a hidden icon", true, { QStringLiteral("label"), icon, layered }, true, true },
        { "something else inside the area", true, { QStringLiteral("label"), layered }, false, false },
        { "something else, icons hidden", true, { QStringLiteral("push button"), scroll }, true, false },
        { "a role that differs in case", true, { QStringLiteral("Scroll Pane") }, false, false },
    };
    for (const auto& c : cases) {
        const DesktopClickTarget target { 7, c.desktopWindow, c.roles };
        EXPECT_EQ(DesktopClickClassifier::isEmptyDesktop(target, c.iconsHidden), c.empty) << c.name;
    }
}

TEST(ClickCounterTest, CountsPressesInOneSeries)
{
    // The default limits are inclusive: a gap of 400 continues the series and 401 (1500 to 1901)
    // starts a new one; a move of 4 continues and 5 does not. Across the wrap, unsigned
    // subtraction gives 0x180, or 384, while going back from 0x80 to 0x10 gives a huge gap.
    const struct {
        const char* name;
        uint32_t time;
        int x;
        int y;
        int count;
    } presses[] = {
        { "first", 1000, 100, 100, 1 },
        { "second at the interval's end", 1400, 100, 100, 2 },
        { "third moved by the distance", 1500, 104, 96, 3 },
        { "late", 1901, 104, 96, 1 },
        { "double again", 1950, 104, 96, 2 },
        { "too far on x", 1960, 109, 96, 1 },
        { "too far on y", 1970, 109, 101, 1 },
        { "near the clock's wrap", 0xFFFFFF00u, 0, 0, 1 },
        { "across the wrap", 0x80u, 0, 0, 2 },
        { "earlier than the last", 0x10u, 0, 0, 1 },
    };
    ClickCounter counter;
    for (const auto& p : presses)
        EXPECT_EQ(counter.press(p.time, p.x, p.y), p.count) << p.name;
}

TEST(ClickCounterTest, IntervalAndDistanceCanBeSet)
{
    // Interval 100, no movement allowed: a gap of exactly 100 counts, one step sideways restarts,
    // and so does a gap of 101.
    ClickCounter counter(100, 0);
    EXPECT_EQ(counter.press(10, 5, 5), 1);
    EXPECT_EQ(counter.press(110, 5, 5), 2);
    EXPECT_EQ(counter.press(120, 6, 5), 1);
    EXPECT_EQ(counter.press(221, 6, 5), 1);
}

} // namespace

/*
 * Drives the input logic of a fold panel with made-up presses, pointer positions, URLs and timer
 * keys, and compares what the calls hand back. The timed hold runs on a small hand-moved clock
 * that delivers its waits in due order, so no test has to sleep. The hold, the header press and
 * the grip drag keep state between calls, so their results depend on call order: a start, press or
 * begin first, then what follows it. The drop decision depends on nothing but the URLs and the
 * target fold.
 */
#include "Desktop/ClickCounter.h"
#include "FoldView/DropDecision.h"
#include "FoldView/GripDrag.h"
#include "FoldView/HeaderPress.h"
#include "FoldView/TransientHold.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;

namespace
{

// Runs the waits of a hold on a clock of its own, as the panel's scheduler would.
struct HoldClock {
    TransientHold hold;
    std::chrono::milliseconds now { 0 };
    // Keyed by due time so the earliest wait is at the front. It is a multimap because two starts
    // at the same moment share a due time and both waits must be delivered.
    std::multimap<std::chrono::milliseconds, std::uint64_t> waits;

    // A new start leaves the earlier wait queued. Telling the two apart is up to the hold, which
    // gets the key back in expire().
    void start() { waits.emplace(now + hold.duration(), hold.start()); }
    // Delivers the waits due up to and including the given time, so one due at 8 s fires in
    // advanceTo(8s) but not in advanceTo(7999ms).
    void advanceTo(std::chrono::milliseconds time)
    {
        while (!waits.empty() && waits.begin()->first <= time) {
            const auto [due, key] = *waits.begin();
            // Due time and key were copied out above, because the erase invalidates the iterator.
            waits.erase(waits.begin());
            now = due;
            hold.expire(key);
        }
        now = time;
    }
};

} // namespace

TEST(TransientHoldTest, HoldsUntilFiveSecondsAfterTheLastStart)
{
    HoldClock clock;
    clock.start();
    clock.advanceTo(3s);
    clock.start(); // a second flash 3 s after the first
    // The first wait falls due at 5 s and is delivered here with an outdated key. The second is
    // due at 3 s + 5 s = 8 s.
    clock.advanceTo(7999ms);
    EXPECT_TRUE(clock.hold.held()) << "the first flash's wait must not clear the second";
    clock.advanceTo(8s);
    EXPECT_FALSE(clock.hold.held());
}

TEST(TransientHoldTest, LeavingTheScreenKeepsTheHoldAndComingBackWaitsAfresh)
{
    TransientHold hold;
    const auto first = hold.start();
    hold.pause();
    EXPECT_FALSE(hold.expire(first)) << "a wait cancelled by leaving the screen does nothing";
    EXPECT_TRUE(hold.held());
    // Resuming gives a new key in place of the cancelled one, but only while the hold is still on,
    // hence the optional.
    const auto again = hold.resume();
    ASSERT_TRUE(again);
    EXPECT_TRUE(hold.expire(*again));
    EXPECT_FALSE(hold.held());

    // Once lifted, coming back shows nothing again: a refusal long past stays past.
    hold.pause();
    EXPECT_FALSE(hold.resume());
    EXPECT_FALSE(hold.held());
    EXPECT_EQ(TransientHold(1s).duration(), 1s);
}

TEST(DropDecisionTest, OnlyLocalFileUrlsCountAndPortalsRefuse)
{
    const Fold fold { QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/Brimcove/Work")), std::nullopt,
        QStringLiteral("Work") };
    // Same folder and name as the fold above, so the portal ID alone makes the difference.
    Fold portal = fold;
    portal.portalID = QUuid::createUuid();
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/a.txt"));
    // A file URL that names localhost counts as local and comes back as it was given.
    const QUrl b(QStringLiteral("file://localhost/home/me/Desktop/b.txt"));
    const QUrl web(QStringLiteral("https://example.org/a.txt"));
    const QUrl remote(QStringLiteral("file://otherhost/home/me/Desktop/a.txt"));
    using K = DropDecision::Kind;
    struct Case {
        const char* what;
        QList<QUrl> urls;
        std::optional<Fold> target;
        DropDecision expected;
    };
    // The URLs are filtered before the target is judged: a web page alone gives the empty decision
    // even on a portal, while a local file there is refused. Accepted files keep the order of the
    // drop.
    const Case cases[] = {
        { "files and a web page onto a fold", { web, a, b }, fold, { K::taken, { a, b } } },
        { "only a web page", { web }, fold, {} },
        { "another host's file", { remote }, fold, {} },
        { "a mix with another host's file", { remote, a }, fold, { K::taken, { a } } },
        { "files onto a portal", { a }, portal, { K::refusedByPortal, {} } },
        { "only a web page onto a portal", { web }, portal, {} },
        { "a fold no longer listed", { a }, std::nullopt, {} },
        { "nothing", {}, fold, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropDecision::of(c.urls, c.target), c.expected) << c.what;
}

TEST(HeaderPressTest, ClicksDoubleClicksAndDragsAreToldApart)
{
    using A = HeaderPress::Action;
    // A drag step uses only its position and a release step only its click count.
    struct Step {
        enum { press, drag, release } kind;
        int clickCount;
        QPointF position;
        A expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const QPointF at(10, 10);
    // The 3 points are a straight-line distance from the press. (12.2, 12.2) is 2.2 off on each
    // axis but about 3.11 away, so it starts a move, while (13, 10) is exactly 3 away. The move is
    // reported once, and later drags of the same press give none.
    const Case cases[] = {
        { "click", { { Step::press, 1, at, A::none }, { Step::release, 1, at, A::click } } },
        { "double-click: toggle on the first release, rename on the second press",
            { { Step::press, 1, at, A::none }, { Step::release, 1, at, A::click },
                { Step::press, 2, at, A::doubleClick }, { Step::release, 2, at, A::none } } },
        { "triple click: nothing more on the third",
            { { Step::press, 1, at, A::none }, { Step::release, 1, at, A::click },
                { Step::press, 2, at, A::doubleClick }, { Step::release, 2, at, A::none },
                { Step::press, 3, at, A::none }, { Step::release, 3, at, A::none } } },
        { "a move of exactly 3 points is still a click",
            { { Step::press, 1, at, A::none }, { Step::drag, 1, QPointF(13, 10), A::none },
                { Step::release, 1, QPointF(13, 10), A::click } } },
        { "a move beyond 3 points moves the panel and no click follows",
            { { Step::press, 1, at, A::none }, { Step::drag, 1, QPointF(12.2, 12.2), A::startMove },
                { Step::drag, 1, QPointF(30, 30), A::none }, { Step::release, 1, QPointF(30, 30), A::none } } },
        { "a drag without a press", { { Step::drag, 1, QPointF(40, 40), A::none } } },
    };
    for (const Case& c : cases) {
        // Each case needs its own object, since the outcome of a step depends on the steps before
        // it.
        HeaderPress press;
        for (const Step& s : c.steps) {
            const A got = s.kind == Step::press ? press.press(s.clickCount, s.position)
                : s.kind == Step::drag          ? press.drag(s.position)
                                                : press.release(s.clickCount);
            EXPECT_EQ(got, s.expected) << c.what;
        }
    }
}

TEST(HeaderPressTest, TheDesktopClickCounterNumbersAHeaderSeries)
{
    // The header counts its clicks with the same counter as the desktop.
    ClickCounter counter(400, 4);
    HeaderPress press;
    int clicks = 0;
    int renames = 0;
    // Each press comes 200 after the one before, within the interval of 400, so the three form one
    // series. The first release is the one click and the second press the one rename.
    for (const uint32_t time : { 1000u, 1200u, 1400u }) {
        const int count = counter.press(time, 5, 5);
        renames += press.press(count, QPointF(5, 5)) == HeaderPress::Action::doubleClick;
        clicks += press.release(count) == HeaderPress::Action::click;
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(renames, 1);
    // After the interval, a new series: a click again.
    EXPECT_EQ(counter.press(3000, 5, 5), 1);
}

TEST(GripDragTest, ResizesFromThePressWithinTheLimitsKeepingTheTopLeft)
{
    // The bottom right corner is at (400, 250), since 100 + 300 = 400 and 50 + 200 = 250, which is
    // where the press lands.
    const QRectF frame(100, 50, 300, 200);
    const QSizeF minimum(200, 140);
    const QSizeF maximum(500, 16777215);
    struct Case {
        const char* what;
        QPointF pointer; // the press was at (400, 250)
        QRectF expected;
    };
    // The new size is the size at the press plus the pointer's travel, limited in each dimension
    // on its own. Going to (0, 0) travels (-400, -250), which would give -100 by -50 and is raised
    // to 200 by 140. Going to (900, 260) gives 800 by 210, and only the width is cut to 500.
    const Case cases[] = {
        { "right and down grows", QPointF(450, 300), QRectF(100, 50, 350, 250) },
        { "up and left past the minimum stops at it", QPointF(0, 0), QRectF(100, 50, 200, 140) },
        { "beyond the maximum width stops in that dimension only", QPointF(900, 260), QRectF(100, 50, 500, 210) },
        { "not moved", QPointF(400, 250), frame },
    };
    for (const Case& c : cases) {
        GripDrag drag;
        drag.begin(QPointF(400, 250), frame);
        // An earlier step does not change what a later one gives.
        drag.moved(QPointF(-500, -500), minimum, maximum);
        EXPECT_EQ(drag.moved(c.pointer, minimum, maximum), c.expected) << c.what;
        EXPECT_TRUE(drag.end()) << c.what;
        EXPECT_FALSE(drag.end()) << "the end is reported once per press";
    }

    // Without a frame at the press there is nothing to resize, so moves give no value and no end
    // is reported.
    GripDrag windowless;
    windowless.begin(QPointF(1, 1), std::nullopt);
    EXPECT_FALSE(windowless.moved(QPointF(50, 50), minimum, maximum));
    EXPECT_FALSE(windowless.end());

    // A collapsed panel's fixed height: the limits are equal.
    EXPECT_EQ(GripDrag::resized(QRectF(0, 0, 300, 40), {}, QPointF(20, 60), QSizeF(200, 40), QSizeF(16777215, 40)),
        QRectF(0, 0, 320, 40));
}

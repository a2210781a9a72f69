#include "Services/DesktopClickMonitor.h"
#include "XSession.h"

#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <unistd.h>

// GoogleTest finds this through the namespace of its argument type, so it cannot move into the
// anonymous namespace below.
void PrintTo(const DesktopClickTarget& target, std::ostream* out)
{
    *out << "{ window " << target.window << (target.desktopWindow ? ", desktop" : "") << ", roles ["
         << target.roles.join(QLatin1Char(',')).toStdString() << "] }";
}

namespace
{

// Given to the desktop window as its process id. The normal window gets 4243, for which the role
// lookup below returns nothing.
constexpr uint32_t otherPid = 4242;
const QList<QString> desktopRoles { QStringLiteral("layered pane"), QStringLiteral("scroll pane") };

class DesktopClickMonitorTest : public XSession
{
protected:
    void SetUp() override
    {
        XSession::SetUp();
        // A skip or fatal failure in the base class only returns from the base's SetUp, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(startWindowManager());
        desktopWindow = client().window(0, 0, 1280, 800, "_NET_WM_WINDOW_TYPE_DESKTOP", otherPid);
        normalWindow = client().window(100, 100, 300, 200, "_NET_WM_WINDOW_TYPE_NORMAL", otherPid + 1);
        ownWindow = client().window(600, 100, 300, 200, "", uint32_t(getpid()));
        // A click before a window is viewable would land on whatever lies below it.
        for (const xcb_window_t window : { desktopWindow, normalWindow, ownWindow })
            ASSERT_TRUE(client().isViewable(window)) << window;
    }

    DesktopClickMonitor::Options options()
    {
        DesktopClickMonitor::Options o;
        o.display = display();
        // Notes down each question before answering, so that a test can check how often and for
        // which point roles were asked.
        o.rolesAt = [this](uint32_t pid, int x, int y, QDeadlineTimer) {
            rolesAsked.append({ pid, x, y });
            return pid == otherPid ? desktopRoles : QList<QString> {};
        };
        return o;
    }

    std::function<void(const DesktopClickTarget&)> recorder()
    {
        return [this](const DesktopClickTarget& target) { targets.append(target); };
    }

    // A point of `window` that no other window covers.
    std::pair<int, int> pointOn(xcb_window_t window)
    {
        // The two smaller windows are created with their lower edges at y = 300, so (640, 600)
        // meets the desktop alone.
        return window == desktopWindow ? std::pair(640, 600) : client().centre(window);
    }

    // Clicks `count` times on `window`; when a report is due, waits for it, and otherwise
    // gives the monitor time to see the clicks before the pointer moves on.
    void clickOn(xcb_window_t window, int count, bool reported)
    {
        const auto [x, y] = pointOn(window);
        // Taken before the click, so that a report arriving at once is still counted as new.
        const auto before = targets.size();
        client().click(x, y, count);
        // A failing ASSERT_TRUE leaves this helper only, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        if (reported)
            ASSERT_TRUE(runUntil([&] { return targets.size() > before; }));
        else
            runFor(std::chrono::milliseconds(500));
    }

    xcb_window_t desktopWindow = 0;
    xcb_window_t normalWindow = 0;
    xcb_window_t ownWindow = 0;
    QList<DesktopClickTarget> targets;
    QList<std::tuple<uint32_t, int, int>> rolesAsked;
};

TEST_F(DesktopClickMonitorTest, DoubleClicksReportWhatLiesUnderThePointer)
{
    DesktopClickMonitor monitor(options());
    monitor.onDoubleClick = recorder();
    ASSERT_TRUE(monitor.start());

    // The steps build on one another. The single click must not join the double-click that follows
    // at the same point half a second later, and a triple-click must give one report, not two. The
    // last step shows that the monitor still works after the triple-click.
    const struct {
        const char* name;
        xcb_window_t window;
        int clicks;
        bool reported;
    } steps[] = {
        { "a single click", desktopWindow, 1, false },
        { "a double-click on the desktop", desktopWindow, 2, true },
        { "a double-click on another program's window", normalWindow, 2, true },
        { "a double-click on our own window", ownWindow, 2, false },
        { "a triple-click on the desktop", desktopWindow, 3, true },
        { "a double-click after it", normalWindow, 2, true },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(clickOn(step.window, step.clicks, step.reported));
    }

    const DesktopClickTarget onDesktop { desktopWindow, true, desktopRoles };
    const DesktopClickTarget onNormal { normalWindow, false, {} };
    // Four reports for six steps; a stray one from a single, third or own-window click would
    // appear in this list.
    EXPECT_EQ(targets, (QList<DesktopClickTarget> { onDesktop, onNormal, onDesktop, onNormal }));
    // Two questions for four reports: roles are looked up for the desktop window and not for the
    // normal one.
    ASSERT_EQ(rolesAsked.size(), 2);
    EXPECT_EQ(rolesAsked.first(), std::make_tuple(otherPid, 640, 600));
}

TEST_F(DesktopClickMonitorTest, OwnWindowsCanBeNamedByTheCaller)
{
    auto o = options();
    // Takes the place of the check by process id: the normal window now counts as own, and the
    // window with our id is reported like any other.
    o.isOwnWindow = [this](uint32_t window) { return window == normalWindow; };
    DesktopClickMonitor monitor(o);
    monitor.onDoubleClick = recorder();
    ASSERT_TRUE(monitor.start());

    ASSERT_NO_FATAL_FAILURE(clickOn(normalWindow, 2, false));
    ASSERT_NO_FATAL_FAILURE(clickOn(ownWindow, 2, true));
    EXPECT_EQ(targets, (QList<DesktopClickTarget> { { ownWindow, false, {} } }));
}

TEST_F(DesktopClickMonitorTest, StoppedMonitorReportsNothing)
{
    DesktopClickMonitor monitor(options());
    monitor.onDoubleClick = recorder();
    ASSERT_TRUE(monitor.start());
    // Starting a running monitor succeeds, and stopping twice does no harm.
    ASSERT_TRUE(monitor.start());
    monitor.stop();
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
    ASSERT_NO_FATAL_FAILURE(clickOn(desktopWindow, 2, false));

    ASSERT_TRUE(monitor.start());
    EXPECT_TRUE(monitor.isRunning());
    ASSERT_NO_FATAL_FAILURE(clickOn(normalWindow, 2, true));
    // Holds the click after the restart alone, so the one made while stopped was not kept for
    // later.
    EXPECT_EQ(targets, (QList<DesktopClickTarget> { { normalWindow, false, {} } }));
}

// Without a window manager a top-level window is its own client, so the search for the
// client walks whatever windows lie below it.
class DesktopClickMonitorWindowTreeTest : public XSession
{
};

TEST_F(DesktopClickMonitorWindowTreeTest, AWindowWithManyChildrenIsToldApartWithinTheDeadline)
{
    const xcb_window_t crowded = client().window(0, 0, 1280, 800, "_NET_WM_WINDOW_TYPE_DESKTOP", otherPid);
    ASSERT_TRUE(client().isViewable(crowded));
    xcb_connection_t* c = client().get();
    // Input-only windows need a depth and border of 0. They are 1x1 in the corner and never
    // mapped, so they do not get in the way of the click and merely add to the tree.
    for (int i = 0; i < 50000; ++i)
        xcb_create_window(c, XCB_COPY_FROM_PARENT, xcb_generate_id(c), crowded, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The create requests are queued without waiting for replies; this makes sure that the server
    // has handled them before the monitor looks.
    client().sync();

    DesktopClickMonitor::Options o;
    o.display = display();
    int asked = 0;
    o.rolesAt = [&](uint32_t, int, int, QDeadlineTimer) {
        ++asked;
        return desktopRoles;
    };
    DesktopClickMonitor monitor(o);
    QList<DesktopClickTarget> targets;
    QElapsedTimer clock;
    // Measured inside the callback, so the time runUntil takes to notice the report does not
    // count.
    qint64 classifiedAfter = -1;
    monitor.onDoubleClick = [&](const DesktopClickTarget& target) {
        classifiedAfter = clock.elapsed();
        targets.append(target);
    };
    ASSERT_TRUE(monitor.start());

    clock.start();
    client().click(640, 400, 2);
    ASSERT_TRUE(runUntil([&] { return !targets.isEmpty(); }));
    // Asking each of the children whether it is the client would take several seconds.
    EXPECT_LT(classifiedAfter, DesktopClickMonitor::defaultDeadline.count() + 1000);
    // The top-level window itself is the expected target, with its desktop type recognised and its
    // roles filled in.
    EXPECT_EQ(targets.first(), (DesktopClickTarget { crowded, true, desktopRoles }));
    EXPECT_EQ(asked, 1);
}

TEST_F(DesktopClickMonitorTest, RolesThatCameTooLateAreNoAnswer)
{
    auto o = options();
    o.deadline = std::chrono::milliseconds(50);
    // Holds the answer back until the 50 ms are over and then returns real roles, so only their
    // lateness can make them be dropped.
    o.rolesAt = [](uint32_t, int, int, QDeadlineTimer deadline) {
        while (!deadline.hasExpired())
            QThread::msleep(5);
        return desktopRoles;
    };
    DesktopClickMonitor monitor(o);
    monitor.onDoubleClick = recorder();
    ASSERT_TRUE(monitor.start());
    ASSERT_NO_FATAL_FAILURE(clickOn(desktopWindow, 2, true));
    // The click is still reported, with the desktop recognised and the roles left empty.
    EXPECT_EQ(targets, (QList<DesktopClickTarget> { { desktopWindow, true, {} } }));
}

TEST(DesktopClickMonitorNoDisplayTest, StartFailsWithoutADisplay)
{
    DesktopClickMonitor::Options o;
    // Stands for a display that no server answers on. Being outside the fixture, the test needs no
    // X session.
    o.display = QByteArrayLiteral(":65000");
    DesktopClickMonitor monitor(o);
    const auto started = monitor.start();
    ASSERT_FALSE(started);
    EXPECT_FALSE(started.error().text.isEmpty());
    EXPECT_FALSE(monitor.isRunning());
    // Stopping must also be harmless after a start that failed.
    monitor.stop();
}

} // namespace

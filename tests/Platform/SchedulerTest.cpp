/*
 * Checks both schedulers, the fake one on a clock moved by hand and the live one on a real event
 * loop. In both, a task runs only while its handle is kept and not cancelled.
 */
#include "Platform/Scheduler.h"
#include "Support/FakeScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace
{

using namespace std::chrono_literals;

TEST(SchedulerTest, TheFakeRunsDueTasksInOrderAndSkipsCancelledOnes)
{
    FakeScheduler fake;
    Scheduler scheduler = fake.scheduler();
    const QDateTime start = scheduler.now();
    QStringList ran;
    TaskHandle late = scheduler.schedule(10s, [&] { ran.append(QStringLiteral("late")); });
    TaskHandle early = scheduler.schedule(1s, [&] { ran.append(QStringLiteral("early")); });
    TaskHandle cancelled = scheduler.schedule(2s, [&] { ran.append(QStringLiteral("cancelled")); });
    {
        // The handle ends with this block, and that cancels the task as cancel() does.
        TaskHandle dropped = scheduler.schedule(3s, [&] { ran.append(QStringLiteral("dropped")); });
    }
    cancelled.cancel();

    // At 5 s only the task due at 1 s has run. The second step reaches 10 s exactly, and a task
    // due at that very moment runs too.
    fake.advance(5s);
    EXPECT_EQ(ran, QStringList { QStringLiteral("early") });
    EXPECT_EQ(scheduler.now(), start.addSecs(5));
    fake.advance(5s);
    EXPECT_EQ(ran, QStringList({ QStringLiteral("early"), QStringLiteral("late") }));
    EXPECT_EQ(fake.pending(), 0);
}

TEST(SchedulerTest, TheLiveSchedulerRunsOnTheEventLoopUnlessCancelled)
{
    Scheduler scheduler = Scheduler::live();
    QEventLoop loop;
    bool cancelledRan = false;
    // Asked for before the task that ends the loop and with the same delay.
    TaskHandle cancelled = scheduler.schedule(0ms, [&] { cancelledRan = true; });
    cancelled.cancel();
    TaskHandle done = scheduler.schedule(0ms, [&] { loop.quit(); });
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(cancelledRan);
}

} // namespace

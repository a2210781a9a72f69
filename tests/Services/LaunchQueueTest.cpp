/*
 * Checks how LaunchQueue spreads opens over time, using a fake desktop that records each URL and a
 * fake clock that the tests advance by hand. The queue is built with a limit on opens in flight
 * and a settle time after which a slot is free again. Each request gets one callback with its
 * refused URLs, in request order.
 */
#include "Services/LaunchQueue.h"
#include "Support/FakeScheduler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

QUrl url(int n)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/file %1.txt").arg(n));
}

// `from` continues the numbering of an earlier request: urls(3, 5) gives files 5, 6 and 7.
QList<QUrl> urls(int count, int from = 0)
{
    QList<QUrl> list;
    for (int n = from; n < from + count; ++n)
        list << url(n);
    return list;
}

// A desktop that records what it was asked to open and refuses what it is told to.
struct FakeWorkspace {
    QList<QUrl> opened;
    QSet<QUrl> refuse;
    LaunchQueue::Open open()
    {
        // Refused URLs are recorded as well, so `opened` lists attempts. The lambda points back at
        // this object, which must outlive the queue.
        return [this](const QUrl& u) {
            opened << u;
            return !refuse.contains(u);
        };
    }
};

} // namespace

TEST(LaunchQueue, ManySelectedFilesOpenAFewAtATimeInOrder)
{
    FakeScheduler clock;
    FakeWorkspace desktop;
    LaunchQueue queue(desktop.open(), clock.scheduler(), 4, 250ms);
    int finished = 0;
    // Starts out non-empty, so the final isEmpty() check proves that the callback delivered an
    // empty list.
    QList<QUrl> refused { url(999) };
    queue.open(urls(200), [&](const QList<QUrl>& r) {
        ++finished;
        refused = r;
    });

    int most = 0;
    while (finished == 0) {
        most = std::max(most, queue.inFlight());
        ASSERT_LE(queue.inFlight(), 4);
        const auto before = desktop.opened.size();
        clock.advance(250ms);
        ASSERT_LE(desktop.opened.size() - before, 4) << "at most the limit starts per settle time";
    }
    EXPECT_EQ(most, 4);
    EXPECT_EQ(desktop.opened, urls(200));
    EXPECT_TRUE(refused.isEmpty());
}

TEST(LaunchQueue, RefusalsAreReportedPerRequestInOrderAndHoldNoSlot)
{
    FakeScheduler clock;
    FakeWorkspace desktop;
    desktop.refuse = { url(1), url(3), url(7) };
    LaunchQueue queue(desktop.open(), clock.scheduler(), 2, 250ms);
    QList<QList<QUrl>> reports;
    queue.open(urls(5), [&](const QList<QUrl>& r) { reports << r; });
    queue.open(urls(3, 5), [&](const QList<QUrl>& r) { reports << r; });

    // With a limit of 2, url(0) takes a slot, url(1) is refused and url(2) takes the second;
    // url(3) has to wait.
    EXPECT_EQ(desktop.opened, (QList<QUrl> { url(0), url(1), url(2) })) << "a refused open frees its slot at once";
    clock.advance(1s);
    clock.advance(1s);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0], (QList<QUrl> { url(1), url(3) }));
    EXPECT_EQ(reports[1], (QList<QUrl> { url(7) }));
    EXPECT_EQ(desktop.opened, urls(8));
    EXPECT_EQ(queue.waiting(), 0);
}

TEST(LaunchQueue, AnEmptyRequestFinishesBehindEarlierOnes)
{
    FakeScheduler clock;
    FakeWorkspace desktop;
    LaunchQueue queue(desktop.open(), clock.scheduler(), 1, 250ms);
    QStringList order;
    queue.open(urls(2), [&](const QList<QUrl>&) { order << "first"; });
    queue.open({}, [&](const QList<QUrl>&) { order << "empty"; });
    EXPECT_TRUE(order.isEmpty());
    // One settle time finishes both: url(0) frees the slot, url(1) is opened, and the first
    // request is done without waiting for url(1) to settle.
    clock.advance(250ms);
    EXPECT_EQ(order, (QStringList { "first", "empty" }));
}

/*
 * Feeds queued URLs to the opener while slots are free. open() and each expiring slot call pump(),
 * which launches from the oldest request until the limit is reached or the queue is empty.
 */
#include "Services/LaunchQueue.h"

#include <algorithm>

// A limit below 1 is raised to 1, since with 0 pump() would never launch anything.
LaunchQueue::LaunchQueue(Open open, Scheduler scheduler, int limit, std::chrono::milliseconds settle)
    : m_open(std::move(open))
    , m_scheduler(std::move(scheduler))
    , m_limit(std::max(1, limit))
    , m_settle(settle)
{
}

void LaunchQueue::open(QList<QUrl> urls, Done done)
{
    m_requests.push_back({ std::move(urls), 0, {}, std::move(done) });
    pump();
}

qsizetype LaunchQueue::waiting() const
{
    qsizetype count = 0;
    for (const Request& request : m_requests)
        count += request.urls.size() - request.next;
    return count;
}

void LaunchQueue::pump()
{
    // A finished request's callback may queue more; the running loop picks it up.
    if (m_pumping)
        return;
    m_pumping = true;
    while (!m_requests.empty()) {
        Request& front = m_requests.front();
        if (front.next == front.urls.size()) {
            // Taken off the queue before its callback runs, so that calls made from there no
            // longer see it.
            Request finished = std::move(front);
            m_requests.pop_front();
            if (finished.done)
                finished.done(finished.refused);
            continue;
        }
        if (inFlight() >= m_limit)
            break;
        launch(front);
    }
    m_pumping = false;
}

void LaunchQueue::launch(Request& request)
{
    const QUrl url = request.urls[request.next++];
    if (!m_open(url)) {
        // A refused URL takes no slot, so pump() goes straight on to the next.
        request.refused.append(url);
        return;
    }
    // The node must exist first so that the callback can erase it; list iterators stay valid while
    // other slots come and go.
    auto slot = m_slots.emplace(m_slots.end());
    *slot = m_scheduler.schedule(m_settle, [this, slot] {
        m_slots.erase(slot);
        pump();
    });
}

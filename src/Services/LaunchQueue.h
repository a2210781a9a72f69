#pragma once

#include "Platform/Scheduler.h"

#include <QList>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <list>

// Opens files with their default applications a few at a time, in the order asked for. Each
// open starts a process of the desktop's opener, so opening a thousand selected files at once
// would start a thousand processes; here a launch holds one of `limit` slots for `settle`,
// about as long as the opener runs, and the rest wait their turn. Main thread only.
class LaunchQueue
{
public:
    // Opens one URL; false when nothing could be launched for it.
    using Open = std::function<bool(const QUrl& url)>;
    // The URLs of one request that did not open, in the order they were asked for.
    using Done = std::function<void(const QList<QUrl>& refused)>;

    static constexpr int defaultLimit = 4;
    static constexpr std::chrono::milliseconds defaultSettle { 250 };

    LaunchQueue(
        Open open, Scheduler scheduler, int limit = defaultLimit, std::chrono::milliseconds settle = defaultSettle);

    // Queues the URLs behind those asked for before; `done` runs once all of them were tried.
    void open(QList<QUrl> urls, Done done);

    int inFlight() const { return int(m_slots.size()); }
    int limit() const { return m_limit; }
    // URLs not yet tried.
    qsizetype waiting() const;

private:
    struct Request {
        QList<QUrl> urls;
        qsizetype next = 0;
        QList<QUrl> refused;
        Done done;
    };

    void pump();
    void launch(Request& request);

    Open m_open;
    Scheduler m_scheduler;
    int m_limit;
    std::chrono::milliseconds m_settle;
    std::deque<Request> m_requests;
    std::list<TaskHandle> m_slots;
    bool m_pumping = false;
};

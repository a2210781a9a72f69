#pragma once

#include "Platform/Scheduler.h"

#include <QDateTime>

#include <map>
#include <memory>

// A scheduler whose clock stands still until the test advances it; due tasks then run in the
// order of their due times (ties in the order they were scheduled).
class FakeScheduler
{
public:
    explicit FakeScheduler(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));

    Scheduler scheduler();
    QDateTime now() const { return m_state->now; }
    // Moves the clock forward, running every task that falls due on the way.
    void advance(std::chrono::milliseconds by);
    int pending() const { return int(m_state->tasks.size()); }

private:
    struct State {
        QDateTime now;
        quint64 nextId = 0;
        // (due time in ms since epoch, order of scheduling) -> task
        std::map<std::pair<qint64, quint64>, Scheduler::Task> tasks;
    };
    std::shared_ptr<State> m_state;
};

/*
 * Keeps tasks in a map sorted by due time and then by order of scheduling, and runs them only from
 * advance, on the caller's thread.
 */
#include "Support/FakeScheduler.h"

FakeScheduler::FakeScheduler(QDateTime start)
    : m_state(std::make_shared<State>())
{
    m_state->now = std::move(start);
}

Scheduler FakeScheduler::scheduler()
{
    // Held weakly, so a task that keeps the scheduler does not keep the state alive in a circle. A
    // task handle may outlive the fake; reading the time or scheduling may not.
    std::weak_ptr<State> weak = m_state;
    return {
        [weak] { return weak.lock()->now; },
        [weak](std::chrono::milliseconds delay, Scheduler::Task task) {
            auto state = weak.lock();
            const std::pair key { state->now.toMSecsSinceEpoch() + delay.count(), state->nextId++ };
            state->tasks.emplace(key, std::move(task));
            return TaskHandle([weak, key] {
                if (auto alive = weak.lock())
                    alive->tasks.erase(key);
            });
        },
    };
}

void FakeScheduler::advance(std::chrono::milliseconds by)
{
    const qint64 end = m_state->now.toMSecsSinceEpoch() + by.count();
    while (!m_state->tasks.empty() && m_state->tasks.begin()->first.first <= end) {
        // Taken out before it runs, so a task may schedule or cancel others. In an advance of 100
        // ms, a task due at 30 that schedules another 50 ms later has that one run too, at 80.
        auto node = m_state->tasks.extract(m_state->tasks.begin());
        m_state->now = QDateTime::fromMSecsSinceEpoch(node.key().first, Qt::UTC);
        node.mapped()();
    }
    m_state->now = QDateTime::fromMSecsSinceEpoch(end, Qt::UTC);
}

#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <utility>

// A task scheduled to run once on the main loop. Cancelling the handle, or destroying it,
// keeps the task from running; a handle that ran or was cancelled stays inert.
class TaskHandle
{
public:
    TaskHandle() = default;
    explicit TaskHandle(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    {
    }
    TaskHandle(TaskHandle&& other) noexcept
        : m_cancel(std::exchange(other.m_cancel, {}))
    {
    }
    TaskHandle& operator=(TaskHandle&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    TaskHandle(const TaskHandle&) = delete;
    TaskHandle& operator=(const TaskHandle&) = delete;
    ~TaskHandle() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, {}))
            cancel();
    }

private:
    std::function<void()> m_cancel;
};

// The clock and the timers of everything that waits. The live scheduler reads the system clock
// and runs tasks from QTimers on the calling thread's event loop; tests give a fake whose time
// only moves when they advance it.
struct Scheduler {
    using Task = std::function<void()>;

    std::function<QDateTime()> now;
    std::function<TaskHandle(std::chrono::milliseconds delay, Task task)> schedule;

    static Scheduler live();
};

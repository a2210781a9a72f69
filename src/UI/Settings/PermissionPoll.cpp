/*
 * Repeats a permission read by chaining single waits: each tick() rereads and then asks update()
 * for the next wait.
 */
#include "UI/Settings/PermissionPoll.h"

#include <QPointer>

PermissionPoll::PermissionPoll(Port port, Scheduler scheduler, QObject* parent)
    : QObject(parent)
    , m_port(std::move(port))
    , m_scheduler(std::move(scheduler))
{
}

void PermissionPoll::update()
{
    if (!m_port.shouldRun()) {
        m_wait.cancel();
        m_running = false;
        return;
    }
    if (m_running)
        return;
    m_running = true;
    // The QPointer turns a tick that outlives the poll into nothing.
    m_wait = m_scheduler.schedule(interval, [self = QPointer<PermissionPoll>(this)] {
        if (self)
            self->tick();
    });
}

void PermissionPoll::restart()
{
    m_wait.cancel();
    m_running = false;
    update();
}

void PermissionPoll::tick()
{
    // Cleared before the reread, because update() may be called from within it and must be able to
    // start the next wait; the update() below then finds the poll running and returns.
    m_running = false;
    if (!m_port.shouldRun())
        return;
    m_port.reread();
    update();
}

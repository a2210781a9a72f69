#pragma once

#include "Platform/Scheduler.h"

#include <QObject>

#include <functional>

// Reads the permission the desktop double-click needs again every second for as long as it
// should: the window is open, the double-click is on and access is still missing. It ends by
// itself when one of those no longer holds, and never runs two reads at once.
class PermissionPoll : public QObject
{
    Q_OBJECT

public:
    struct Port {
        std::function<bool()> shouldRun;
        // Reads the permission again; what it finds reaches the poll through update().
        std::function<void()> reread;
    };

    PermissionPoll(Port port, Scheduler scheduler, QObject* parent = nullptr);

    // Starts waiting when the poll should run and is not waiting; stops it when it should not.
    void update();
    // Starts the wait afresh, as when the window opens again.
    void restart();
    bool running() const { return m_running; }

    static constexpr std::chrono::seconds interval { 1 };

private:
    void tick();

    Port m_port;
    Scheduler m_scheduler;
    TaskHandle m_wait;
    bool m_running = false;
};

#include "Support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline)
{
    const QDeadlineTimer timer(deadline);
    while (!done()) {
        if (timer.hasExpired())
            return false;
        // Poll gently: a tight loop of round trips can keep the X server from other clients.
        // Before a test has made its application there is no loop to run, only time to wait.
        if (!QCoreApplication::instance()) {
            QThread::msleep(10);
            continue;
        }
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runFor(std::chrono::milliseconds duration)
{
    runUntil([] { return false; }, duration);
}

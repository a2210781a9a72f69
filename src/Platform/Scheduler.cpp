#include "Platform/Scheduler.h"

#include <QPointer>
#include <QTimer>

Scheduler Scheduler::live()
{
    return {
        [] { return QDateTime::currentDateTimeUtc(); },
        [](std::chrono::milliseconds delay, Task task) {
            auto* timer = new QTimer;
            timer->setSingleShot(true);
            // A coarse timer may fire up to 5% early: a recheck meant for after the quiet
            // interval would then find every file still settling.
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, task = std::move(task)] {
                timer->deleteLater();
                task();
            });
            timer->start(delay);
            QPointer<QTimer> guard(timer);
            return TaskHandle([guard] {
                if (guard) {
                    guard->stop();
                    guard->deleteLater();
                }
            });
        },
    };
}

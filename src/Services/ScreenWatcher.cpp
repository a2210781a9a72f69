/*
 * Joins the screen signals it connects to in changed(), where one queued shot stands for the whole
 * burst.
 */
#include "Services/ScreenWatcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

ScreenWatcher::ScreenWatcher(QObject* parent)
    : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenWatcher::changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWatcher::changed);
    // Screens already present send no screenAdded, so they are watched from here.
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenWatcher::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenWatcher::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWatcher::changed);
}

void ScreenWatcher::changed()
{
    if (std::exchange(m_pending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so that a change a receiver causes queues a new shot.
        m_pending = false;
        Q_EMIT screensChanged();
    });
}

#include "UI/KeyWhenShown.h"

#include <QEvent>
#include <QWindow>

void KeyWhenShown::request(QWindow* window, std::uint32_t time, MakeKey makeKey)
{
    if (!window)
        return;
    if (window->isExposed()) {
        makeKey(window, time);
        return;
    }
    // Owned by the window: gone with it when it never shows.
    new KeyWhenShown(window, time, std::move(makeKey));
}

KeyWhenShown::KeyWhenShown(QWindow* window, std::uint32_t time, MakeKey makeKey)
    : QObject(window)
    , m_window(window)
    , m_time(time)
    , m_makeKey(std::move(makeKey))
{
    window->installEventFilter(this);
}

bool KeyWhenShown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
        m_window->removeEventFilter(this);
        // After the exposure has been handled, so that the window is mapped for the request.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_makeKey(m_window, m_time);
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return false;
}

/*
 * Filters the application's key presses and turns the platform's Close shortcut into close() on
 * the window around the widget that got the key.
 */
#include "UI/CloseWindowKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

CloseWindowKey::CloseWindowKey(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool CloseWindowKey::closes(const QWidget& window)
{
    // The type must be exactly Qt::Window, which leaves out dialogs, popups and tool windows.
    return window.isWindow() && window.windowType() == Qt::Window
        && !window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool CloseWindowKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Close))
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (!closes(*window))
        return false;
    window->close();
    // The key is used up even when the window refuses to close.
    return true;
}

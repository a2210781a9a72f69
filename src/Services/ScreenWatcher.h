#pragma once

#include <QObject>

// One screensChanged() after each burst of changes to the screens (added, removed, the primary
// one changed, a geometry or work area changed), delivered on a later pass of the event loop.
class ScreenWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ScreenWatcher(QObject* parent = nullptr);

Q_SIGNALS:
    void screensChanged();

private:
    void watch(class QScreen* screen);
    void changed();

    bool m_pending = false;
};

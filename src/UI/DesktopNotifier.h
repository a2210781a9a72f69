#pragma once

#include <QDBusConnection>
#include <QObject>

// Posts short messages to the desktop's notification server, when one runs. Never waits:
// without a server the call fails on the bus and nothing else happens. A new message
// replaces the one before instead of piling up.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    static inline const QString defaultService = QStringLiteral("org.freedesktop.Notifications");

    explicit DesktopNotifier(QDBusConnection bus, QString service = defaultService, QObject* parent = nullptr);

    void notify(const QString& message);

    // The server's number for the latest message, 0 until a server has answered.
    uint shownId() const { return m_lastId; }

private:
    QDBusConnection m_bus;
    QString m_service;
    uint m_lastId = 0;
};

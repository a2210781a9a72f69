#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

// Serves a fake object under a service's well-known name, from a thread and a bus connection of
// its own, as the real service answers from its own process while the code under test blocks.
class FakeBusService
{
public:
    // On the session bus, or on the bus at `busAddress` when one is given.
    FakeBusService(QString service, QString path, QString connectionName, QString busAddress = {});
    ~FakeBusService();
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    // Moves `object` to the service's thread, takes the name (tests side by side on one bus
    // take turns) and exports the object's slots; false when that failed.
    bool serve(QObject& object);
    // The connection that owns the name, for signals sent as the service.
    const QDBusConnection& connection() const { return *m_bus; }

private:
    QString m_service;
    QString m_path;
    QString m_connectionName;
    QString m_busAddress;
    QThread m_thread;
    std::unique_ptr<QDBusConnection> m_bus;
};

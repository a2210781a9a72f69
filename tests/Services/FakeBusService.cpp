/*
 * Serves an object over D-Bus from a worker thread and a private connection. serve() starts the
 * thread, moves the object there, exports it and then waits for the name; the destructor withdraws
 * all this before it stops the thread.
 */
#include "FakeBusService.h"
#include "Support/EventLoopWait.h"

#include <QDBusConnectionInterface>

FakeBusService::FakeBusService(QString service, QString path, QString connectionName, QString busAddress)
    : m_service(std::move(service))
    , m_path(std::move(path))
    , m_connectionName(std::move(connectionName))
    , m_busAddress(std::move(busAddress))
{
}

FakeBusService::~FakeBusService()
{
    // Null when serve() was never called.
    if (m_bus) {
        m_bus->unregisterObject(m_path);
        m_bus->unregisterService(m_service);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    m_thread.quit();
    // A QThread must not be destroyed while it is still running.
    m_thread.wait();
}

bool FakeBusService::serve(QObject& object)
{
    m_thread.start();
    object.moveToThread(&m_thread);
    m_bus = std::make_unique<QDBusConnection>(m_busAddress.isEmpty()
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)
            : QDBusConnection::connectToBus(m_busAddress, m_connectionName));
    // The object is there before the name is: a watcher that asks as soon as the name appears
    // must find it.
    if (!m_bus->registerObject(m_path, &object, QDBusConnection::ExportAllSlots))
        return false;
    QDBusConnectionInterface* names = m_bus->interface();
    names->registerService(
        m_service, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    // With queueing, registering can succeed while another connection still holds the name, so the
    // owner is polled until it is this connection's unique name.
    return runUntil(
        [&] { return names->serviceOwner(m_service).value() == m_bus->baseService(); }, std::chrono::seconds(60));
}

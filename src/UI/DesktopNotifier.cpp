/*
 * Sends each message as an asynchronous D-Bus call and keeps the number the server returns, which
 * the next call passes along to replace that notification.
 */
#include "UI/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace
{

// As long as a flash shows in the status icon.
constexpr int expireMs = 4000;

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QString service, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_service(std::move(service))
{
}

void DesktopNotifier::notify(const QString& message)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The message goes in the summary, which servers never read as markup.
    const QVariantMap hints { { QStringLiteral("transient"), true } };
    // The argument order and types must match the Notify signature, so m_lastId stays unsigned and
    // expireMs a plain int. The first call sends 0, meaning a new notification; if the server
    // answers 7, the next sends 7.
    call << QStringLiteral("Brimcove") << m_lastId << QString() << message << QString() << QStringList() << hints
         << expireMs;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        // A failed call leaves the last number as it was.
        if (reply.isValid())
            m_lastId = reply.value();
        finished->deleteLater();
    });
}

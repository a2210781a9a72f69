/*
 * Asks the portal for one setting with a blocking D-Bus call and strips the variant layers from
 * its answer.
 */
#include "Services/PortalSettings.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace PortalSettings
{

std::optional<QVariant> read(const QDBusConnection& bus, const QString& space, const QString& key, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << space << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrapped(reply.arguments().constFirst());
}

QVariant unwrapped(QVariant value)
{
    // Two layers at most come off, Read's own and the inner one: a variant in a variant holding
    // true ends as plain true.
    for (int depth = 0; depth < 2 && value.canConvert<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace PortalSettings

#include "Services/DesktopIconBackend.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace
{

const QString service = QStringLiteral("org.gnome.Shell");
const QString path = QStringLiteral("/org/gnome/Shell");
const QString interface = QStringLiteral("org.gnome.Shell.Extensions");
// The shell answers at once or not at all; never hold the main thread longer.
constexpr int timeoutMs = 500;
// The shell's numeric state of an extension that is running.
constexpr double activeState = 1;

QDBusMessage call(const QDBusConnection& bus, const QString& method, const QString& uuid)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments({ uuid });
    return bus.call(message, QDBus::Block, timeoutMs);
}

// The shell's description of the extension; empty when it is not installed or the shell does
// not answer.
QVariantMap info(const QDBusConnection& bus, const QString& uuid)
{
    const QDBusMessage reply = call(bus, QStringLiteral("GetExtensionInfo"), uuid);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant first = reply.arguments().first();
    if (first.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(first.value<QDBusArgument>());
    return first.toMap();
}

// Whether the user's settings have the extension on: newer shells say so directly, older
// ones only through its state.
std::optional<bool> enabled(const QVariantMap& description)
{
    if (description.isEmpty())
        return std::nullopt;
    if (const QVariant on = description.value(QStringLiteral("enabled")); on.typeId() == QMetaType::Bool)
        return on.toBool();
    const QVariant state = description.value(QStringLiteral("state"));
    if (!state.canConvert<double>())
        return std::nullopt;
    return state.toDouble() == activeState;
}

} // namespace

namespace DesktopIconBackends
{

std::optional<DesktopIconBackend> shellExtension(const QDBusConnection& bus, const QString& uuid)
{
    if (info(bus, uuid).isEmpty())
        return std::nullopt;
    return DesktopIconBackend {
        [bus, uuid]() -> std::optional<bool> {
            const auto on = enabled(info(bus, uuid));
            if (!on)
                return std::nullopt;
            return !*on;
        },
        // The extension is on by default wherever it is installed, so absent switches it on.
        [bus, uuid](std::optional<bool> hide) {
            call(bus, hide.value_or(false) ? QStringLiteral("DisableExtension") : QStringLiteral("EnableExtension"),
                uuid);
        },
    };
}

} // namespace DesktopIconBackends

#include "Services/AtspiRoles.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRect>

namespace
{

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString componentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
constexpr int maxRoles = 12;
// Deep enough for any real widget tree, and a bound against a tree that loops.
constexpr int maxDepth = 64;

struct Element {
    QString service;
    QString path;
    bool operator==(const Element&) const = default;
};

std::optional<QList<QVariant>> call(const QDBusConnection& bus, const Element& element, const QString& interface,
    const QString& method, const QList<QVariant>& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(element.service, element.path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, static_cast<int>(AtspiRoles::timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments();
}

// An element as the bus writes it: a structure of the owner's name and the object path.
Element readElement(const QDBusArgument& argument)
{
    Element element;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> element.service >> path;
    argument.endStructure();
    element.path = path.path();
    return element;
}

std::optional<Element> elementOf(const QVariant& value)
{
    const QVariant unwrapped = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    if (!unwrapped.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = unwrapped.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    const Element element = readElement(argument);
    if (element.service.isEmpty() || element.path.isEmpty() || element.path == nullPath)
        return std::nullopt;
    return element;
}

QList<Element> children(const QDBusConnection& bus, const Element& parent)
{
    QList<Element> result;
    const auto reply = call(bus, parent, accessibleInterface, QStringLiteral("GetChildren"));
    if (!reply || !reply->first().canConvert<QDBusArgument>())
        return result;
    const auto argument = reply->first().value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return result;
    argument.beginArray();
    while (!argument.atEnd())
        result.append(readElement(argument));
    argument.endArray();
    return result;
}

std::optional<QRect> extents(const QDBusConnection& bus, const Element& element)
{
    const auto reply
        = call(bus, element, componentInterface, QStringLiteral("GetExtents"), { QVariant::fromValue(0u) });
    if (!reply || !reply->first().canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = reply->first().value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

std::optional<Element> application(const QDBusConnection& bus, uint32_t pid)
{
    const Element registry { QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/accessible/root") };
    const Element daemon { QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus") };
    for (const Element& app : children(bus, registry)) {
        const auto owner = call(bus, daemon, QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("GetConnectionUnixProcessID"), { app.service });
        if (owner && owner->first().toUInt() == pid)
            return app;
    }
    return std::nullopt;
}

QList<QString> rolesOn(const QDBusConnection& bus, uint32_t pid, int x, int y)
{
    const auto app = application(bus, pid);
    if (!app)
        return {};
    // Of the program's top-level elements under the point, the desktop is the largest.
    std::optional<Element> top;
    qint64 topArea = -1;
    for (const Element& candidate : children(bus, *app)) {
        const auto frame = extents(bus, candidate);
        const qint64 area = frame ? qint64(frame->width()) * frame->height() : 0;
        if (frame && frame->contains(x, y) && area > topArea) {
            top = candidate;
            topArea = area;
        }
    }
    if (!top)
        return {};

    QList<Element> chain { *top };
    while (chain.size() < maxDepth) {
        const auto reply = call(bus, chain.last(), componentInterface, QStringLiteral("GetAccessibleAtPoint"),
            { QVariant::fromValue(x), QVariant::fromValue(y), QVariant::fromValue(0u) });
        const auto child = reply ? elementOf(reply->first()) : std::nullopt;
        if (!child || chain.contains(*child))
            break;
        chain.append(*child);
    }

    QList<QString> roles;
    for (auto it = chain.crbegin(); it != chain.crend() && *it != *top && roles.size() < maxRoles; ++it) {
        const auto role = call(bus, *it, accessibleInterface, QStringLiteral("GetRoleName"));
        if (!role || role->first().typeId() != QMetaType::QString)
            break;
        roles.append(role->first().toString());
    }
    return roles;
}

} // namespace

std::optional<QString> AtspiRoles::busAddress()
{
    const Element bus { QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus") };
    const auto reply
        = call(QDBusConnection::sessionBus(), bus, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (!reply || reply->first().typeId() != QMetaType::QString || reply->first().toString().isEmpty())
        return std::nullopt;
    return reply->first().toString();
}

QList<QString> AtspiRoles::at(const QString& busAddress, uint32_t pid, int x, int y)
{
    static QAtomicInteger<int> serial;
    const QString name = QStringLiteral("brimcove-atspi-%1").arg(serial.fetchAndAddRelaxed(1));
    QList<QString> roles;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(busAddress, name);
        if (bus.isConnected())
            roles = rolesOn(bus, pid, x, y);
    }
    QDBusConnection::disconnectFromBus(name);
    return roles;
}

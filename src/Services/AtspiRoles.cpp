/*
 * Walks another program's accessibility tree with blocking D-Bus calls to name what lies under a
 * screen point. busAddress() finds the bus; at() opens its own connection there and hands a
 * Session to rolesOn(), which finds the process, picks a top-level element, descends from it and
 * reads the roles back upward. Every request goes through call(), which checks the reply's
 * signature, so the readers can unpack it without checks of their own. The Session carries one
 * deadline through the walk, and once its expired flag is set no further call is sent.
 */
#include "Services/AtspiRoles.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRect>

#include <algorithm>

namespace
{

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString componentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
constexpr int maxRoles = 12;
// Deep enough for any real widget tree, and a bound against a tree that loops.
constexpr int maxDepth = 64;

// The D-Bus signatures of the replies read here.
const QString elementSignature = QStringLiteral("(so)");
const QString elementsSignature = QStringLiteral("a(so)");
const QString extentsSignature = QStringLiteral("(iiii)");
const QString textSignature = QStringLiteral("s");
const QString pidSignature = QStringLiteral("u");

struct Element {
    QString service;
    QString path;
    bool operator==(const Element&) const = default;
};

// One bus and the deadline every call on it shares; `expired` tells a walk cut short.
struct Session {
    QDBusConnection bus;
    QDeadlineTimer deadline;
    bool expired = false;
};

// The first argument of the reply, when the reply came in time and has exactly `signature`.
std::optional<QVariant> call(Session& session, const Element& element, const QString& interface, const QString& method,
    const QString& signature, const QList<QVariant>& arguments = {})
{
    // remainingTime() is 0 once the deadline has passed but -1 for one that never expires, so only
    // an exact 0 counts as late.
    const qint64 left = session.deadline.remainingTime();
    if (left == 0)
        session.expired = true;
    if (session.expired)
        return std::nullopt;
    // With 120 ms left the call waits 120 ms; with 2000 ms left, or no limit, it waits 300 ms.
    const int wait = int(left < 0 ? AtspiRoles::timeout.count() : std::min<qint64>(left, AtspiRoles::timeout.count()));
    QDBusMessage message = QDBusMessage::createMethodCall(element.service, element.path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = session.bus.call(message, QDBus::Block, wait);
    // A reply that arrived just as time ran out is still returned, but the flag lets the callers
    // stop.
    if (session.deadline.hasExpired())
        session.expired = true;
    // An exact match guarantees one argument of the expected type, which constFirst() and the
    // unpacking in the callers rely on.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != signature)
        return std::nullopt;
    return reply.arguments().constFirst();
}

// An element as the bus writes it, from an argument already known to be "(so)".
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

std::optional<Element> elementAt(Session& session, const Element& parent, int x, int y)
{
    const auto reply = call(session, parent, componentInterface, QStringLiteral("GetAccessibleAtPoint"),
        elementSignature, { QVariant::fromValue(x), QVariant::fromValue(y), QVariant::fromValue(0u) });
    if (!reply)
        return std::nullopt;
    const Element element = readElement(reply->value<QDBusArgument>());
    // The null path is a valid reply meaning that no element is there, so it ends the descent like
    // a failed call.
    if (element.service.isEmpty() || element.path.isEmpty() || element.path == nullPath)
        return std::nullopt;
    return element;
}

QList<Element> children(Session& session, const Element& parent)
{
    QList<Element> result;
    const auto reply = call(session, parent, accessibleInterface, QStringLiteral("GetChildren"), elementsSignature);
    if (!reply)
        return result;
    const auto argument = reply->value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd())
        result.append(readElement(argument));
    argument.endArray();
    return result;
}

// Passes the same 0 as elementAt(), so the rectangle and the point are in the same coordinates.
std::optional<QRect> extents(Session& session, const Element& element)
{
    const auto reply = call(session, element, componentInterface, QStringLiteral("GetExtents"), extentsSignature,
        { QVariant::fromValue(0u) });
    if (!reply)
        return std::nullopt;
    const auto argument = reply->value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

// The registry lists applications by bus name only, so the bus daemon is asked for the process
// behind each name until one matches.
std::optional<Element> application(Session& session, uint32_t pid)
{
    const Element registry { QStringLiteral("org.a11y.atspi.Registry"),
        QStringLiteral("/org/a11y/atspi/accessible/root") };
    const Element daemon { QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus") };
    for (const Element& app : children(session, registry)) {
        const auto owner = call(session, daemon, QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("GetConnectionUnixProcessID"), pidSignature, { app.service });
        // An absent owner can mean an application that has just left the bus, which is skipped, or
        // a passed deadline, which ends the search; the flag tells them apart.
        if (session.expired)
            return std::nullopt;
        if (owner && owner->toUInt() == pid)
            return app;
    }
    return std::nullopt;
}

QList<QString> rolesOn(Session& session, uint32_t pid, int x, int y)
{
    const auto app = application(session, pid);
    if (!app)
        return {};
    // Of the program's top-level elements under the point, the desktop is the largest.
    std::optional<Element> top;
    qint64 topArea = -1;
    for (const Element& candidate : children(session, *app)) {
        const auto frame = extents(session, candidate);
        // The largest element is known only when all frames were read, so a deadline passed here
        // gives no answer, not the best so far.
        if (session.expired)
            return {};
        // The product is 64-bit because the sizes come from another program and could overflow an
        // int.
        const qint64 area = frame ? qint64(frame->width()) * frame->height() : 0;
        if (frame && frame->contains(x, y) && area > topArea) {
            top = candidate;
            topArea = area;
        }
    }
    if (!top)
        return {};

    // Runs from the top-level element inwards. The descent ends when an element names no child at
    // the point, when it names one already in the chain (itself, for instance), or at 64 elements.
    QList<Element> chain { *top };
    while (chain.size() < maxDepth) {
        const auto child = elementAt(session, chain.last(), x, y);
        if (!child || chain.contains(*child))
            break;
        chain.append(*child);
    }

    QList<QString> roles;
    // Read from the deepest end: a chain of window, panel, icon gives the roles of icon and panel.
    // When nothing lies below the top-level element the list is empty.
    for (auto it = chain.crbegin(); it != chain.crend() && *it != *top && roles.size() < maxRoles; ++it) {
        const auto role = call(session, *it, accessibleInterface, QStringLiteral("GetRoleName"), textSignature);
        // Stopping at the first failure, not skipping it, keeps the list free of gaps: each role
        // belongs to the parent of the one before.
        if (!role)
            break;
        roles.append(role->toString());
    }
    // A chain cut short by the deadline may lack the window above the element: no answer.
    return session.expired ? QList<QString> {} : roles;
}

} // namespace

std::optional<QString> AtspiRoles::busAddress(QDeadlineTimer deadline)
{
    Session session { QDBusConnection::sessionBus(), deadline };
    const Element bus { QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus") };
    const auto reply = call(session, bus, QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"), textSignature);
    if (!reply || reply->toString().isEmpty())
        return std::nullopt;
    return reply->toString();
}

QList<QString> AtspiRoles::at(const QString& busAddress, uint32_t pid, int x, int y, QDeadlineTimer deadline)
{
    // connectToBus() returns the existing connection for a name in use, so each call takes a fresh
    // number; the atomic counter keeps names distinct across threads.
    static QAtomicInteger<int> serial;
    const QString name = QStringLiteral("brimcove-atspi-%1").arg(serial.fetchAndAddRelaxed(1));
    QList<QString> roles;
    {
        // The inner scope drops this reference before disconnectFromBus(), since Qt keeps a
        // connection open while a QDBusConnection still refers to it.
        Session session { QDBusConnection::connectToBus(busAddress, name), deadline };
        if (session.bus.isConnected())
            roles = rolesOn(session, pid, x, y);
    }
    QDBusConnection::disconnectFromBus(name);
    return roles;
}

#include "Services/AtspiRoles.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QHash>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

struct Ref {
    QString service;
    QDBusObjectPath path;
};

struct Extents {
    int x, y, width, height;
};

} // namespace

Q_DECLARE_METATYPE(Ref)
Q_DECLARE_METATYPE(Extents)

namespace
{

QDBusArgument& operator<<(QDBusArgument& out, const Ref& ref)
{
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Ref& ref)
{
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const Extents& e)
{
    out.beginStructure();
    out << e.x << e.y << e.width << e.height;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Extents& e)
{
    in.beginStructure();
    in >> e.x >> e.y >> e.width >> e.height;
    in.endStructure();
    return in;
}

// One element of a made-up accessibility tree: its role, where it lies, and its children.
struct Node {
    QString role;
    QRect extents;
    QList<QString> children;
};

// An accessibility registry with one application, the test process itself, serving a tree
// of a desktop: a small window and the desktop frame with a scroll pane, its icon area and
// one icon. It answers from its own thread while the test waits on the call.
class FakeRegistry : public QDBusVirtualObject
{
public:
    FakeRegistry(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
        const QRect screen(0, 0, 1280, 800);
        m_nodes = {
            { QStringLiteral("/org/a11y/atspi/accessible/root"),
                { QStringLiteral("desktop frame"), screen, { QStringLiteral("/app") } } },
            { QStringLiteral("/app"),
                { QStringLiteral("application"), {}, { QStringLiteral("/small"), QStringLiteral("/desk") } } },
            { QStringLiteral("/small"), { QStringLiteral("frame"), QRect(0, 0, 200, 200), {} } },
            { QStringLiteral("/desk"), { QStringLiteral("frame"), screen, { QStringLiteral("/scroll") } } },
            { QStringLiteral("/scroll"), { QStringLiteral("scroll pane"), screen, { QStringLiteral("/area") } } },
            { QStringLiteral("/area"), { QStringLiteral("layered pane"), screen, { QStringLiteral("/icon") } } },
            { QStringLiteral("/icon"), { QStringLiteral("icon"), QRect(40, 40, 64, 64), {} } },
        };
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const auto node = m_nodes.constFind(message.path());
        if (node == m_nodes.cend())
            return false;
        const QString self = m_bus.baseService();
        QVariant answer;
        if (message.member() == QLatin1String("GetChildren")) {
            QList<Ref> refs;
            for (const QString& child : node->children)
                refs.append({ self, QDBusObjectPath(child) });
            answer = QVariant::fromValue(refs);
        } else if (message.member() == QLatin1String("GetRoleName")) {
            answer = node->role;
        } else if (message.member() == QLatin1String("GetExtents")) {
            answer = QVariant::fromValue(
                Extents { node->extents.x(), node->extents.y(), node->extents.width(), node->extents.height() });
        } else if (message.member() == QLatin1String("GetAccessibleAtPoint")) {
            const QPoint point(message.arguments().at(0).toInt(), message.arguments().at(1).toInt());
            Ref hit { self, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/null")) };
            for (const QString& child : node->children) {
                if (m_nodes.value(child).extents.contains(point))
                    hit.path = QDBusObjectPath(child);
            }
            answer = QVariant::fromValue(hit);
        } else {
            return false;
        }
        connection.send(message.createReply(answer));
        return true;
    }

private:
    QDBusConnection m_bus;
    QHash<QString, Node> m_nodes;
};

class AtspiRolesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "No session bus";
        qDBusRegisterMetaType<Ref>();
        qDBusRegisterMetaType<QList<Ref>>();
        qDBusRegisterMetaType<Extents>();
        m_thread.start();
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-registry")));
        ASSERT_TRUE(m_bus->isConnected());
        m_registry = std::make_unique<FakeRegistry>(*m_bus);
        ASSERT_TRUE(m_bus->registerVirtualObject(QStringLiteral("/"), m_registry.get(), QDBusConnection::SubPath));
        m_registry->moveToThread(&m_thread);
        ASSERT_TRUE(m_bus->registerService(QStringLiteral("org.a11y.atspi.Registry")));
    }

    void TearDown() override
    {
        if (m_bus) {
            m_bus->unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
            m_bus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-registry"));
        }
        m_thread.quit();
        m_thread.wait();
    }

    static QString address() { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }

private:
    QThread m_thread;
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<FakeRegistry> m_registry;
};

TEST_F(AtspiRolesTest, RolesRunFromTheElementUpToTheDesktopFrame)
{
    const QString scroll = QStringLiteral("scroll pane");
    const QString area = QStringLiteral("layered pane");
    const struct {
        const char* name;
        uint32_t pid;
        int x;
        int y;
        QList<QString> roles;
    } cases[] = {
        { "an icon, under the small window's extents too", uint32_t(getpid()), 50, 50,
            { QStringLiteral("icon"), area, scroll } },
        { "the empty area", uint32_t(getpid()), 600, 500, { area, scroll } },
        { "another process", uint32_t(getpid()) + 1, 600, 500, {} },
        { "outside every window", uint32_t(getpid()), 5000, 5000, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AtspiRoles::at(address(), c.pid, c.x, c.y), c.roles) << c.name;
}

TEST(AtspiRolesNoBusTest, NoBusGivesNoRoles)
{
    EXPECT_EQ(
        AtspiRoles::at(QStringLiteral("unix:path=/nonexistent/bus"), uint32_t(getpid()), 50, 50), QList<QString> {});
}

} // namespace

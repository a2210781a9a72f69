/*
 * Asks AtspiRoles::at for the roles at a screen point and checks the answer against a made-up
 * accessibility tree that this process serves on the session bus. The fixture opens a named bus
 * connection, registers one virtual object for the whole path tree and moves it to a thread, so
 * that it can answer while the test thread is blocked in the call. Set-up must own the registry's
 * bus name before a question is asked, and wrong or slow answers must be arranged before it too.
 * Malformed data, a passed deadline and an unreachable bus are all expected to end in an empty
 * list.
 */
#include "Services/AtspiRoles.h"
#include "Support/EventLoopWait.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QHash>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>

namespace
{

// Travels as the D-Bus structure (so): the bus name that serves an element and the element's
// object path there.
struct Ref {
    QString service;
    QDBusObjectPath path;
};

// Travels as (iiii), with a size rather than a second corner in the last two places.
struct Extents {
    int x, y, width, height;
};

// Shapes no accessibility service answers with.
struct TwoTexts {
    // Written as (ss), which differs from Ref's (so) only in the type of the second member.
    QString first, second;
};
// Written as (i), a structure that begins like Extents and ends three members early.
struct OneNumber {
    int value;
};

} // namespace

// The macro has to stand outside any namespace, so the anonymous one is closed above and opened
// again below.
Q_DECLARE_METATYPE(Ref)
Q_DECLARE_METATYPE(Extents)
Q_DECLARE_METATYPE(TwoTexts)
Q_DECLARE_METATYPE(OneNumber)

namespace
{

// The order of the members written between beginStructure and endStructure makes the wire
// signature, so it must match the order in the reader. Both operators have to exist for
// qDBusRegisterMetaType to accept the type, even where a type is only sent.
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

QDBusArgument& operator<<(QDBusArgument& out, const TwoTexts& t)
{
    out.beginStructure();
    out << t.first << t.second;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, TwoTexts& t)
{
    in.beginStructure();
    in >> t.first >> t.second;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const OneNumber& n)
{
    out.beginStructure();
    out << n.value;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, OneNumber& n)
{
    in.beginStructure();
    in >> n.value;
    in.endStructure();
    return in;
}

// One element of a made-up accessibility tree: its role, where it lies, and its children.
struct Node {
    QString role;
    // In screen coordinates. The application node has a null rectangle, which contains no point.
    QRect extents;
    // Object paths, which are also the keys of FakeRegistry's m_nodes.
    QList<QString> children;
};

// An accessibility registry with one application, the test process itself, serving a tree
// of a desktop: a small window and the desktop frame with a scroll pane, its icon area and
// one icon. It answers from its own thread while the test waits on the call; a test may make
// one method answer in a wrong shape, or every answer slow.
class FakeRegistry : public QDBusVirtualObject
{
public:
    // A QDBusConnection is a handle, so this copy stands for the same connection as the fixture's.
    FakeRegistry(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
        const QRect screen(0, 0, 1280, 800);
        // At (50, 50) the point lies in /small and in /desk, and /small is listed first, so a
        // search that settled for the first window containing the point would miss the icon.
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

    // Pure virtual in the base class, so it must be defined; the empty text describes nothing.
    QString introspect(const QString&) const override { return {}; }

    // Set before the first call: `method` answers `answer` wherever it is asked.
    void answerWrongly(const QString& method, const QVariant& answer) { m_wrong.insert(method, answer); }
    void answerSlowly(std::chrono::milliseconds delay) { m_delay = delay; }
    // More top-level windows of the application, none of them under the test's points.
    void addWindows(int count)
    {
        // The windows are 1x1 at x = 2000 and beyond, and go in front of /small and /desk, so a
        // walk through the children in order meets them first. m_nodes has no lock, so this must
        // be done before the first question reaches the other thread.
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("/window%1").arg(i);
            m_nodes.insert(path, { QStringLiteral("frame"), QRect(2000 + i, 0, 1, 1), {} });
            m_nodes[QStringLiteral("/app")].children.prepend(path);
        }
    }

    // Runs on the fixture's thread, one message at a time. Returning false tells Qt D-Bus that the
    // message was not handled here; true means that a reply has been sent.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const auto node = m_nodes.constFind(message.path());
        if (node == m_nodes.cend())
            return false;
        // The unique name of the serving connection, so that references handed out lead back to
        // this object.
        const QString self = m_bus.baseService();
        // Applies to every known path and whatever method is asked. As one thread does all the
        // answering, the delays add up instead of running side by side.
        QThread::msleep(static_cast<unsigned long>(m_delay.load().count()));
        QVariant answer;
        // Looked at before the real methods, so a wrong answer replaces the right one on all
        // nodes.
        if (m_wrong.contains(message.member())) {
            answer = m_wrong.value(message.member());
        } else if (message.member() == QLatin1String("GetChildren")) {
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
            // Reads x and y and ignores further arguments. A message with fewer than two would
            // break the precondition of at().
            const QPoint point(message.arguments().at(0).toInt(), message.arguments().at(1).toInt());
            // Stands for "nothing here" unless a child contains the point.
            Ref hit { self, QDBusObjectPath(QStringLiteral("/org/a11y/atspi/null")) };
            // Looks at direct children only, and the last one that contains the point wins as the
            // loop does not stop at a hit. Asked of /app at (50, 50), it passes /small and ends
            // with /desk.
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
    QHash<QString, QVariant> m_wrong;
    // Atomic because the test thread sets it while the answering thread may be reading it.
    std::atomic<std::chrono::milliseconds> m_delay { std::chrono::milliseconds(0) };
};

class AtspiRolesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from here, yet TearDown still runs, which is why it checks m_bus for
        // null.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "No session bus";
        // Qt D-Bus cannot marshal a custom type inside a QVariant until it is registered, so this
        // comes before the first answer.
        qDBusRegisterMetaType<Ref>();
        qDBusRegisterMetaType<QList<Ref>>();
        qDBusRegisterMetaType<Extents>();
        qDBusRegisterMetaType<TwoTexts>();
        qDBusRegisterMetaType<OneNumber>();
        m_thread.start();
        // A connection of its own, named so that TearDown can close it by that name.
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-registry")));
        ASSERT_TRUE(m_bus->isConnected());
        m_registry = std::make_unique<FakeRegistry>(*m_bus);
        // SubPath lets the one object answer for all paths below the root; handleMessage tells
        // them apart by message.path().
        ASSERT_TRUE(m_bus->registerVirtualObject(QStringLiteral("/"), m_registry.get(), QDBusConnection::SubPath));
        m_registry->moveToThread(&m_thread);
        // Tests running side by side on one bus take turns owning the registry's name.
        QDBusConnectionInterface* names = m_bus->interface();
        // With QueueService a taken name puts this connection in line instead of failing, so the
        // result says little and the wait below decides.
        names->registerService(QStringLiteral("org.a11y.atspi.Registry"), QDBusConnectionInterface::QueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        // Compares the owner with our unique name, since the name may be registered but still
        // belong to another test process.
        ASSERT_TRUE(runUntil(
            [&] {
                return names->serviceOwner(QStringLiteral("org.a11y.atspi.Registry")).value() == m_bus->baseService();
            },
            std::chrono::seconds(60)));
    }

    // Takes the object off the bus first, so that no new call reaches it, and then ends the
    // thread's event loop and waits for it. After a skipped set-up the thread never started, and
    // wait() returns at once.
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
    static QList<QString> rolesAt(int x, int y, std::chrono::milliseconds deadline = std::chrono::seconds(20))
    {
        // Uses this process's own id, because the fake application is served from a connection of
        // this process.
        return AtspiRoles::at(address(), uint32_t(getpid()), x, y, QDeadlineTimer(deadline));
    }
    FakeRegistry& registry() { return *m_registry; }

private:
    // Declared first and so destroyed last: the registry that lives on this thread is gone before
    // the QThread object is.
    QThread m_thread;
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<FakeRegistry> m_registry;
};

TEST_F(AtspiRolesTest, RolesRunFromTheElementUpToTheDesktopFrame)
{
    const QString scroll = QStringLiteral("scroll pane");
    const QString area = QStringLiteral("layered pane");
    // The role of /desk itself, "frame", is in none of the lists. The icon covers 40 to 103 both
    // ways, so (50, 50) hits it while (600, 500) gets no further than the layered pane.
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
        EXPECT_EQ(AtspiRoles::at(address(), c.pid, c.x, c.y, QDeadlineTimer(std::chrono::seconds(20))), c.roles)
            << c.name;
}

// Each case needs a registry of its own, as the wrong answer is fixed before the first call.
class AtspiRolesWrongAnswerTest : public AtspiRolesTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(AtspiRolesWrongAnswerTest, AnAnswerOfTheWrongShapeMeansNoRoles)
{
    // One case per way to be wrong: another element type, a plain value for a list or text,
    // members of the wrong type, too few members, and an empty list where a structure belongs.
    const struct {
        const char* method;
        QVariant answer;
    } cases[] = {
        { "GetChildren", QVariant::fromValue(QList<int> { 1, 2, 3 }) },
        { "GetChildren", QVariant::fromValue(QStringLiteral("children")) },
        { "GetExtents", QVariant::fromValue(TwoTexts { QStringLiteral("0"), QStringLiteral("0") }) },
        { "GetExtents", QVariant::fromValue(OneNumber { 0 }) },
        { "GetAccessibleAtPoint", QVariant::fromValue(TwoTexts { QStringLiteral(":1.1"), QStringLiteral("/x") }) },
        { "GetAccessibleAtPoint", QVariant::fromValue(QList<int> {}) },
        { "GetRoleName", QVariant::fromValue(7) },
    };
    const auto& c = cases[GetParam()];
    registry().answerWrongly(QString::fromLatin1(c.method), c.answer);
    // The same point gives two roles when the answers are right, so an empty list here comes from
    // the wrong answer.
    EXPECT_EQ(rolesAt(600, 500), QList<QString> {}) << c.method;
}

// Range leaves out its end, giving the indices 0 to 6 for the seven cases. It has to grow with the
// table, and a larger end than the table has would read past the array.
INSTANTIATE_TEST_SUITE_P(Shapes, AtspiRolesWrongAnswerTest, ::testing::Range(0, 7));

TEST_F(AtspiRolesTest, ASlowServiceIsGivenUpAtTheDeadline)
{
    registry().addWindows(100);
    // Answers come at least 50 ms apart, so no more than about eight fit into the 400 ms deadline.
    registry().answerSlowly(std::chrono::milliseconds(50));
    const std::chrono::milliseconds deadline(400);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(rolesAt(600, 500, deadline), QList<QString> {});
    // The call under way when the deadline passes is cut short too; answering every window
    // would take five seconds.
    EXPECT_LT(clock.elapsed(), deadline.count() + 1500);
}

// Stands outside the fixture, so it runs without a session bus too. The socket path does not exist
// and connecting fails.
TEST(AtspiRolesNoBusTest, NoBusGivesNoRoles)
{
    EXPECT_EQ(
        AtspiRoles::at(QStringLiteral("unix:path=/nonexistent/bus"), uint32_t(getpid()), 50, 50, QDeadlineTimer(1000)),
        QList<QString> {});
}

} // namespace

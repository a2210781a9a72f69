/*
 * Posts notifications over a real session bus to a recording server that lives in the same
 * process. The server sits on its own named bus connection and claims a service name made from the
 * test's name, and the notifier is pointed at that name. Posting is asynchronous, so the tests run
 * the event loop until the reply or the call has arrived. Without a session bus they are skipped.
 */
#include "UI/DesktopNotifier.h"
#include "Support/EventLoopWait.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace
{

// A notification server that records what it is asked to show.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        int timeout;
    };
    QList<Shown> shown;

public Q_SLOTS:
    // Q_SCRIPTABLE is needed because the object is registered with ExportScriptableSlots, which
    // exports no unmarked slot. The unnamed parameters must stay, since they are part of the D-Bus
    // signature.
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString&, const QString& summary,
        const QString& body, const QStringList&, const QVariantMap&, int timeout)
    {
        shown.append({ appName, replacesId, summary, body, timeout });
        // A new message gets number 41 and a replacing one keeps its number, so a replacesId of 41
        // later proves that the notifier used this reply.
        return replacesId ? replacesId : 41;
    }
};

class DesktopNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp() keeps the test body from running.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; run under dbus-run-session";
    }
    // QtDBus keeps a named connection until it is told to drop it, so the service name would
    // otherwise outlive the test.
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("server")); }

    // A name of this test's own, so tests running side by side on one bus do not meet.
    static QString service()
    {
        // A test name is a C++ identifier, and its characters are all allowed in a bus name.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QStringLiteral("global.vantro.brimcove.test.%1").arg(QString::fromUtf8(info->name()));
    }
};

TEST_F(DesktopNotifierTest, PostsTheMessageAsPlainSummaryAndReplacesItsLastOne)
{
    // A second connection beside the notifier's makes the calls cross the bus as they would to
    // another program.
    auto server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
    FakeNotificationServer fake;
    ASSERT_TRUE(server.registerObject(
        QStringLiteral("/org/freedesktop/Notifications"), &fake, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(server.registerService(service()));

    DesktopNotifier notifier(QDBusConnection::sessionBus(), service());
    notifier.notify(QStringLiteral("<b>Moved</b> & done"));
    // The answer carrying the number has to be back before the next message can replace it.
    ASSERT_TRUE(runUntil([&] { return notifier.shownId() == 41u; }));
    notifier.notify(QStringLiteral("Undone"));
    // The second call needs no reply for the checks below, only its arrival at the server.
    ASSERT_TRUE(runUntil([&] { return fake.shown.size() == 2; }));

    EXPECT_EQ(fake.shown[0].appName, "Brimcove");
    EXPECT_EQ(fake.shown[0].summary, "<b>Moved</b> & done");
    EXPECT_EQ(fake.shown[0].body, "");
    EXPECT_EQ(fake.shown[0].replacesId, 0u);
    EXPECT_EQ(fake.shown[0].timeout, 4000);
    EXPECT_EQ(fake.shown[1].summary, "Undone");
    EXPECT_EQ(fake.shown[1].replacesId, 41u);
}

// No service is registered under this test's name, so the call can only come back as an error,
// which must neither block nor crash.
TEST_F(DesktopNotifierTest, WithoutAServerNothingWaitsOrFails)
{
    DesktopNotifier notifier(QDBusConnection::sessionBus(), service());
    notifier.notify(QStringLiteral("Nobody listens"));
    QApplication::processEvents();
    SUCCEED();
}

} // namespace

#include "DesktopNotifierTest.moc"

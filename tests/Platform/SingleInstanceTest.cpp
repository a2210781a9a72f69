/*
 * Tests how a program claims a name on the session bus, what it learns when the name is taken, and
 * what the current holder sees. The fixture hands out separately named bus connections, so one
 * process can play owner, newcomer and stranger at once. The cases check the claim's result, the
 * owner's signal count and the logged error, and a last case covers having no bus at all.
 */
#include "Platform/SingleInstance.h"

#include "Support/LogSink.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

// Each instance gets a connection of its own, as two processes would.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still runs, with no names to
        // disconnect.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; run under dbus-run-session";
    }
    void TearDown() override
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
    }

    // A name of this test's own, so tests running side by side on one bus do not meet.
    static QString serviceName()
    {
        // Bus names allow only letters, digits, underscores and hyphens between the dots, which
        // test names satisfy.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QStringLiteral("global.vantro.brimcove.test.%1").arg(QString::fromUtf8(info->name()));
    }

    QDBusConnection connection(const QString& name)
    {
        // Qt keeps a named connection open until disconnectFromBus, and asking for a known name
        // returns the existing connection. Roles within a test therefore need different names.
        m_names.append(name);
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

private:
    QStringList m_names;
};

TEST_F(SingleInstanceTest, FirstOwnsTheNameSecondHandsOverAndFirstShowsItsPanel)
{
    SingleInstance first(connection(QStringLiteral("first")), serviceName());
    int shown = 0;
    QObject::connect(&first, &SingleInstance::showPanelRequested, [&] { ++shown; });
    ASSERT_EQ(first.claim(), SingleInstance::Claim::owned);
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName()));

    SingleInstance second(connection(QStringLiteral("second")), serviceName());
    int secondShown = 0;
    QObject::connect(&second, &SingleInstance::showPanelRequested, [&] { ++secondShown; });
    EXPECT_EQ(second.claim(), SingleInstance::Claim::ownedElsewhere);
    // No event loop is run in between, so the request must have reached the first instance by the
    // time claim() returns.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(secondShown, 0);
}

TEST_F(SingleInstanceTest, TheNameIsFreeAgainOnceTheOwnerIsGone)
{
    {
        SingleInstance first(connection(QStringLiteral("first")), serviceName());
        ASSERT_EQ(first.claim(), SingleInstance::Claim::owned);
    }
    // The connection "first" stays open until TearDown, so the name has to be released by the
    // instance's destruction, not by a dropped connection.
    SingleInstance next(connection(QStringLiteral("next")), serviceName());
    EXPECT_EQ(next.claim(), SingleInstance::Claim::owned);
}

TEST_F(SingleInstanceTest, ACallerOfAnotherUserIsRefused)
{
    // The owner believes it runs as someone else, so the real caller counts as a stranger.
    SingleInstance first(connection(QStringLiteral("first")), serviceName(), ::getuid() + 1);
    int shown = 0;
    QObject::connect(&first, &SingleInstance::showPanelRequested, [&] { ++shown; });
    ASSERT_EQ(first.claim(), SingleInstance::Claim::owned);

    SingleInstance second(connection(QStringLiteral("second")), serviceName());
    // A refusal still counts as a copy of the program holding the name; only the panel stays shut.
    EXPECT_EQ(second.claim(), SingleInstance::Claim::ownedElsewhere);
    EXPECT_EQ(shown, 0);
}

// Answers every call on the path with a text, as no copy of Brimcove would.
class Chatterbox : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning true tells Qt the call was handled; false would make it send an error reply.
        connection.send(message.createReply(QStringLiteral("hello")));
        return true;
    }
};

TEST_F(SingleInstanceTest, AStrangerHoldingTheNameIsToldApart)
{
    for (const bool answers : { false, true }) {
        SCOPED_TRACE(answers ? "answering with a text" : "without the object");
        const QString name = answers ? QStringLiteral("chatty") : QStringLiteral("silent");
        QDBusConnection stranger = connection(name);
        Chatterbox chatterbox;
        if (answers) {
            ASSERT_TRUE(stranger.registerVirtualObject(SingleInstance::objectPath, &chatterbox));
        }
        ASSERT_TRUE(stranger.registerService(serviceName()));

        // The first pass's connections are still open in the second, hence "second-silent" and
        // then "second-chatty".
        SingleInstance second(connection(QStringLiteral("second-") + name), serviceName());
        LogSink log;
        EXPECT_EQ(second.claim(), SingleInstance::Claim::heldByStranger);
        // Fatal on a mismatch, because first() below needs a non-empty list.
        ASSERT_EQ(log.errors().size(), 1);
        EXPECT_TRUE(log.errors().first().startsWith(
            QStringLiteral("Another program holds the name ") + serviceName() + QStringLiteral(" on the session bus")));
        // The stranger's connection outlives this pass, so the name must be given up for the next
        // pass to register it.
        stranger.unregisterObject(SingleInstance::objectPath);
        stranger.unregisterService(serviceName());
    }
}

TEST(SingleInstanceNoBusTest, WithoutABusClaimingFails)
{
    // Looking up a name that was never connected yields a disconnected connection, so this runs
    // without the fixture or a bus.
    SingleInstance lonely(QDBusConnection(QStringLiteral("never connected")));
    const auto claim = lonely.claim();
    ASSERT_FALSE(claim.has_value());
    EXPECT_FALSE(claim.error().text.isEmpty());
}

} // namespace

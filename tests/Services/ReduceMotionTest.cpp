/*
 * Checks that readReduceMotion() turns the desktop's enable-animations setting into its opposite
 * and falls back to false when there is no usable answer. A fake settings portal is served on the
 * session bus under the real portal's name, and its value is changed between reads.
 */
#include "Services/ReduceMotion.h"
#include "FakePortalSettings.h"
#include "Support/EventLoopWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

#include <gtest/gtest.h>

namespace
{
const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
} // namespace

TEST(ReduceMotion, FollowsThePortalAndIsOffWithoutAnAnswer)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // Before the portal is there.
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(portal).value()) {
        // Checked only while nobody owns the name, since a running portal would answer with the
        // user's own setting.
        EXPECT_FALSE(readReduceMotion());
    }

    // The portal answers from its own thread and connection, as from its own process.
    QThread thread;
    FakePortalSettings fake;
    thread.start();
    // Its slots then run in the other thread's event loop, so it can answer while this thread
    // waits for the reply.
    fake.moveToThread(&thread);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    bus.interface()->registerService(
        portal, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    // The registration may be queued behind another owner, so wait until the name really belongs
    // to this connection.
    ASSERT_TRUE(runUntil(
        [&] { return bus.interface()->serviceOwner(portal).value() == bus.baseService(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(bus.registerObject(path, &fake, QDBusConnection::ExportAllSlots));

    const struct {
        QVariant enableAnimations;
        bool reduce;
    } cases[] = {
        { QVariant(false), true }, { QVariant(true), false },
        { QVariant(QStringLiteral("false")), false }, // not a boolean
        { QVariant(), false }, // the portal does not know the key
    };
    for (const auto& c : cases) {
        fake.setValue(
            QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), c.enableAnimations);
        EXPECT_EQ(readReduceMotion(), c.reduce) << c.enableAnimations.toString().toStdString();
    }

    bus.unregisterObject(path);
    bus.unregisterService(portal);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    thread.quit();
    // The thread must have finished before its QThread object is destroyed.
    thread.wait();
}

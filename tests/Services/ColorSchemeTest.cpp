/*
 * Checks how a portal's colour scheme value is turned into a ColorScheme, and how
 * ColorSchemeWatcher keeps up with it. The conversion test works on plain variants and needs no
 * bus. The other two put a fake portal on the session bus through a separate connection and are
 * skipped when there is no bus. Changes reach the watcher as messages, so the tests run the event
 * loop until the expected scheme shows.
 */
#include "Services/ColorScheme.h"
#include "FakeBusService.h"
#include "FakePortalSettings.h"
#include "Support/EventLoopWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <vector>

namespace
{

const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Callers pass different connection names, which keeps the tests' connections apart, and must call
// serve() to bring the portal up.
FakeBusService portal(const QString& connectionName)
{
    return { QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        connectionName };
}

} // namespace

TEST(ColorScheme, ReadsThePortalsValue)
{
    // Unknown numbers, texts and an invalid variant all fall back to noPreference. The wrapped
    // case holds 1u inside two QDBusVariants, so removing a single layer would not be enough to
    // find dark.
    const struct {
        QVariant value;
        ColorScheme scheme;
    } cases[] = {
        { QVariant(1u), ColorScheme::dark },
        { QVariant(2u), ColorScheme::light },
        { QVariant(0u), ColorScheme::noPreference },
        { QVariant(1), ColorScheme::dark }, // some portals send a signed number
        { QVariant(7u), ColorScheme::noPreference },
        { QVariant(QStringLiteral("prefer-dark")), ColorScheme::noPreference },
        { QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))), ColorScheme::dark },
        { QVariant(), ColorScheme::noPreference },
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorSchemeOf(c.value), c.scheme) << c.value.toString().toStdString();
}

TEST(ColorScheme, FollowsThePortalLiveAndHasNoPreferenceWithoutIt)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    FakePortalSettings fake;
    fake.setValue(appearance, colorSchemeKey, 1u);
    // No portal yet. Other tests on this bus serve one now and then: the reading counts only
    // when no portal was there before the watcher asked nor after it had its answer.
    const auto portalThere = [] {
        return QDBusConnection::sessionBus()
            .interface()
            ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
            .value();
    };
    if (!portalThere()) {
        // Lives in this block only, so it is gone before the fake portal comes up.
        const ColorSchemeWatcher watcher(QDBusConnection::sessionBus());
        if (const ColorScheme seen = watcher.scheme(); !portalThere()) {
            EXPECT_EQ(seen, ColorScheme::noPreference);
        }
    }
    FakeBusService service = portal(QStringLiteral("fake-appearance-portal"));
    ASSERT_TRUE(service.serve(fake));

    ColorSchemeWatcher watcher(QDBusConnection::sessionBus());
    // No event loop has been run by the test since the watcher was made, so the value must be
    // there without waiting for a change.
    EXPECT_EQ(watcher.scheme(), ColorScheme::dark);
    // Starts empty after the first reading, so the initial dark is not expected among the changes.
    std::vector<ColorScheme> changes;
    QObject::connect(
        &watcher, &ColorSchemeWatcher::schemeChanged, [&](ColorScheme scheme) { changes.push_back(scheme); });
    // Another setting changing is not the colour scheme.
    fake.change(service.connection(), QStringLiteral("org.gnome.desktop.interface"), colorSchemeKey, 0u);
    fake.change(service.connection(), appearance, colorSchemeKey, 2u);
    ASSERT_TRUE(runUntil([&] { return watcher.scheme() == ColorScheme::light; }));
    fake.change(service.connection(), appearance, colorSchemeKey, 0u);
    ASSERT_TRUE(runUntil([&] { return watcher.scheme() == ColorScheme::noPreference; }));
    // The foreign setting was sent first and with the value 0, so mistaking it for the colour
    // scheme would have put a noPreference in front of light.
    EXPECT_EQ(changes, (std::vector { ColorScheme::light, ColorScheme::noPreference }));
}

TEST(ColorScheme, APortalThatStartsLaterIsRead)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    // Made before the portal on purpose. Its first scheme is not checked, because a portal from
    // another test may be on the bus at that moment.
    ColorSchemeWatcher watcher(QDBusConnection::sessionBus());
    FakePortalSettings fake;
    fake.setValue(appearance, colorSchemeKey, 1u);
    FakeBusService service = portal(QStringLiteral("late-appearance-portal"));
    ASSERT_TRUE(service.serve(fake));
    EXPECT_TRUE(runUntil([&] { return watcher.scheme() == ColorScheme::dark; }));
}

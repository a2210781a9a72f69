/*
 * Tests the backend that hides desktop icons by disabling a GNOME Shell extension. A fake shell on
 * the session bus holds the extension's state, and IconVisibility drives the backend as its read
 * and write functions. What was there before hiding is kept in a state file, so a restore acts
 * only on a change that was recorded there.
 */
#include "Base/PreferencesDomain.h"
#include "Desktop/IconVisibility.h"
#include "FakeBusService.h"
#include "FakeShellExtensions.h"
#include "Services/DesktopIconBackend.h"
#include "Support/TempHome.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace
{

const QString uuid = DesktopIconBackends::desktopIconsExtension;

class ShellExtensionIconBackendTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(m_service.serve(m_fake));
    }

    // Refers to the fixture's m_state, which is where the prior value ends up.
    IconVisibility chain(const DesktopIconBackend& backend)
    {
        return IconVisibility::icons(*m_state, { backend.read, backend.write });
    }

    FakeShellExtensions m_fake;
    FakeBusService m_service { QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("fake-shell") };
    std::unique_ptr<PreferencesDomain> m_state
        = std::make_unique<PreferencesDomain>(path(QStringLiteral("state.json")));
};

TEST_F(ShellExtensionIconBackendTest, HidingDisablesTheExtensionAndRestoringEnablesIt)
{
    for (const bool reportsEnabled : { true, false }) {
        SCOPED_TRACE(reportsEnabled ? "a shell that reports `enabled`" : "an older shell that reports only a state");
        m_fake.install(uuid, true, reportsEnabled);
        const auto backend = DesktopIconBackends::forDesktop(QStringLiteral("ubuntu:GNOME"));
        ASSERT_TRUE(backend.has_value());
        // The backend answers whether icons are hidden, so an enabled extension reads as false.
        EXPECT_EQ(backend->read(), false);

        const IconVisibility icons = chain(*backend);
        icons.setHidden(true);
        EXPECT_FALSE(m_fake.isEnabled(uuid));
        EXPECT_EQ(icons.isHidden(), true);
        // The stored value is the reading from before hiding: `false`, not hidden. Restoring
        // writes it back, which enables the extension, and then removes the key.
        EXPECT_EQ(m_state->string(QStringLiteral("iconVisibility.priorValue")), QStringLiteral("false"));

        icons.restoreIfOwned();
        EXPECT_TRUE(m_fake.isEnabled(uuid));
        EXPECT_FALSE(m_state->contains(QStringLiteral("iconVisibility.priorValue")));
    }
}

TEST_F(ShellExtensionIconBackendTest, TheUsersOwnDisabledExtensionStaysDisabled)
{
    m_fake.install(uuid, false);
    const auto backend = DesktopIconBackends::forDesktop(QStringLiteral("GNOME"));
    ASSERT_TRUE(backend.has_value());
    const IconVisibility icons = chain(*backend);
    // Already hidden before the call, so setHidden(true) records no prior value and
    // restoreIfOwned() has nothing to undo.
    EXPECT_EQ(icons.isHidden(), true);
    icons.setHidden(true);
    icons.restoreIfOwned();
    EXPECT_FALSE(m_fake.isEnabled(uuid)) << "never taken over, so never put back";
    EXPECT_FALSE(m_state->contains(QStringLiteral("iconVisibility.priorValue")));
}

TEST_F(ShellExtensionIconBackendTest, PlainGnomeWithoutTheExtensionHasNoBackend)
{
    // With another extension installed the shell has something to report, so the missing backend
    // is down to this identifier.
    m_fake.install(QStringLiteral("other@example.org"), true);
    EXPECT_FALSE(DesktopIconBackends::shellExtension(QDBusConnection::sessionBus(), uuid).has_value());
}

} // namespace

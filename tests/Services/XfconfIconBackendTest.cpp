/*
 * Checks the Xfce desktop icon backend against a fake xfconf daemon on the session bus. Writing
 * true must store style 0, and writing false must bring back a style that shows icons. Each step
 * is checked both through the backend's own read and in the fake's stored value, so a backend that
 * merely remembered its last write would fail.
 */
#include "FakeBusService.h"
#include "FakeXfconf.h"
#include "Services/DesktopIconBackend.h"
#include "Support/EventLoopWait.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace
{

const QString styleKey = QStringLiteral("xfce4-desktop/desktop-icons/style");

// The fake daemon answers from its own thread and connection, as the real one answers from
// its own process while the backend blocks the main thread.
class XfconfIconBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(m_service.serve(m_fake));
    }

    // Declared before the service that answers from it, so it is destroyed after the service.
    FakeXfconf m_fake;
    FakeBusService m_service { QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
        QStringLiteral("fake-xfconf") };
};

TEST_F(XfconfIconBackendTest, HideShowAndRestoreKeepTheUsersStyle)
{
    // A user's style of 1 goes 1, 0, 1 through the writes. Where there is no visible style to go
    // back to, because it was unset or already 0, showing falls back to 2.
    const struct {
        QVariant userStyle; // invalid: never set
        std::optional<bool> readBefore;
        int shownStyle;
    } cases[] = {
        { QVariant(), std::nullopt, 2 },
        { QVariant(1), false, 1 },
        { QVariant(2), false, 2 },
        { QVariant(0), true, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userStyle.toString().toStdString());
        m_fake.setValue(styleKey, c.userStyle);
        const std::optional<DesktopIconBackend> backend = DesktopIconBackends::forDesktop(QStringLiteral("XFCE"));
        ASSERT_TRUE(backend.has_value());
        const std::optional<bool> before = backend->read();
        EXPECT_EQ(before, c.readBefore);

        backend->write(true);
        EXPECT_EQ(backend->read(), true);
        EXPECT_EQ(m_fake.value(styleKey), QVariant(0));
        backend->write(false);
        EXPECT_EQ(backend->read(), false);
        EXPECT_EQ(m_fake.value(styleKey), QVariant(c.shownStyle));

        // A user who began with style 0 has no visible style to restore, so the rest does not
        // apply.
        if (before == true)
            continue;
        backend->write(true);
        // Writing back an absent reading must remove the value again, not store a default.
        backend->write(before);
        EXPECT_EQ(backend->read(), before);
        EXPECT_EQ(m_fake.value(styleKey), c.userStyle);
    }
}

TEST_F(XfconfIconBackendTest, OtherValuesReadAsAbsent)
{
    m_fake.setValue(styleKey, QStringLiteral("none"));
    EXPECT_EQ(DesktopIconBackends::xfconf(QDBusConnection::sessionBus()).read(), std::nullopt);
}

TEST(XfconfWithoutDaemonTest, ReadsAbsentAndWritesNothing)
{
    // A connection named but never opened is simply disconnected, so this test needs neither the
    // fixture nor a session bus.
    const DesktopIconBackend backend = DesktopIconBackends::xfconf(QDBusConnection(QStringLiteral("not connected")));
    EXPECT_EQ(backend.read(), std::nullopt);
    backend.write(true);
    EXPECT_EQ(backend.read(), std::nullopt);
}

} // namespace

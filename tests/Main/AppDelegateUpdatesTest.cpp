#include "ShellFixture.h"

#include "App/SettingsStore.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

class AppDelegateUpdatesTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // A loopback port that refuses connections: every check fails quickly and quietly.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const UpdateOrigin origin { QStringLiteral("127.0.0.1"), closed.serverPort() };
        closed.close();
        updates = [this, origin](std::function<void()> terminate) {
            relaunch = std::move(terminate);
            // An installed copy with a key to check releases with.
            AppInstaller::Environment installer;
            installer.keys.publicKeys = { QByteArray(32, 'k') };
            return UpdateCheckerSetup { origin, {}, "1.0", "2.36", bundle, installer, clock.scheduler(), {} };
        };
    }
    std::function<void()> relaunch;
    std::optional<QString> bundle = QStringLiteral("/opt/Brimcove.app");
};

TEST_F(AppDelegateUpdatesTest, LaunchCreatesAndStartsTheCheckerOnTheSettings)
{
    AppDelegate& shell = launch();
    ASSERT_NE(shell.updates(), nullptr);
    int finished = 0;
    QObject::connect(shell.updates(), &UpdateChecker::finished, [&finished] { ++finished; });

    shell.model()->settings().setCheckForUpdates(false);
    clock.advance(20s);
    runFor(50ms);
    EXPECT_EQ(finished, 0);

    shell.model()->settings().setCheckForUpdates(true);
    clock.advance(24h);
    ASSERT_TRUE(runUntil([&] { return finished > 0; }));
    EXPECT_EQ(shell.updates()->message(), std::nullopt);

    // A relaunch quits through the normal termination.
    relaunch();
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppDelegateUpdatesTest, ACopyOutsideABundleHasACheckerThatWaitsToBeAsked)
{
    bundle.reset();
    AppDelegate& shell = launch();
    ASSERT_NE(shell.updates(), nullptr);
    int finished = 0;
    QObject::connect(shell.updates(), &UpdateChecker::finished, [&finished] { ++finished; });
    clock.advance(24h);
    runFor(50ms);
    EXPECT_EQ(finished, 0);
    shell.updates()->check(true);
    ASSERT_TRUE(runUntil([&] { return finished > 0; }));
    EXPECT_EQ(shell.updates()->message(), "Could not reach 127.0.0.1 to check for updates. Try again later.");
}

TEST_F(AppDelegateUpdatesTest, NoCheckerWhenTheModelCannotBeBuilt)
{
    modelFailure = PlatformError { 2, QStringLiteral("The Desktop folder could not be found.") };
    EXPECT_EQ(launch().updates(), nullptr);
}

} // namespace

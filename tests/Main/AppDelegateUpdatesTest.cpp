/*
 * Tests the update checker the delegate makes at launch and how its results reach the user. Both
 * fixtures fill in the `updates` factory, which supplies the checker's setup: one points it at a
 * port that refuses connections, the other at a local server with test certificates that can offer
 * a release. The checker's timing runs on the fixture's clock, so a day passes in one call, while
 * the network is real and needs runUntil or runFor.
 */
#include "ShellFixture.h"

#include "App/SettingsStore.h"
#include "App/Update/UpdateServer.h"
#include "UI/AlertPresenter.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// Every check fails here, which is enough to tell a silent automatic check from one the user asked
// for.
class AppDelegateUpdatesTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        bundle = path(QStringLiteral("Applications/Brimcove.app"));
        // A loopback port that refuses connections: every check fails quickly and quietly.
        QTcpServer closed;
        // Port 0 lets the system pick a free port. The number has to be read before close(), after
        // which the server no longer reports one.
        closed.listen(QHostAddress::LocalHost, 0);
        const UpdateOrigin origin { QStringLiteral("127.0.0.1"), closed.serverPort() };
        closed.close();
        // Called during the launch, so `bundle` is read at that moment and a test can still change
        // it after SetUp().
        updates = [this, origin](std::function<void()> terminate) {
            // Keeps the function the delegate passes in for quitting, so a test can call it as a
            // relaunch would.
            relaunch = std::move(terminate);
            // An installed copy with a key to check releases with.
            AppInstaller::Environment installer;
            installer.keys.publicKeys = { QByteArray(32, 'k') };
            return UpdateCheckerSetup { origin, {}, "1.0", "2.36", bundle, installer, clock.scheduler(), {} };
        };
    }
    std::function<void()> relaunch;
    // An installed copy's place (nothing is there); none for a copy outside a bundle.
    std::optional<QString> bundle;
};

TEST_F(AppDelegateUpdatesTest, LaunchCreatesAndStartsTheCheckerOnTheSettings)
{
    AppDelegate& shell = launch();
    ASSERT_NE(shell.updates(), nullptr);
    int finished = 0;
    QObject::connect(shell.updates(), &UpdateChecker::finished, [&finished] { ++finished; });

    // Switched off right after the launch: neither the 20 seconds on the clock nor the 50 ms for
    // the network may bring a finished check.
    shell.model()->settings().setCheckForUpdates(false);
    clock.advance(20s);
    runFor(50ms);
    EXPECT_EQ(finished, 0);

    shell.model()->settings().setCheckForUpdates(true);
    clock.advance(24h);
    ASSERT_TRUE(runUntil([&] { return finished > 0; }));
    // The check failed, but nobody had asked for it, so no message is left. The same failure after
    // check(true) does leave one.
    EXPECT_EQ(shell.updates()->message(), std::nullopt);

    // A relaunch quits through the normal termination.
    relaunch();
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppDelegateUpdatesTest, ACopyOutsideABundleHasACheckerThatWaitsToBeAsked)
{
    // Before the launch, as the factory reads it then. Without a bundle even a full day starts no
    // check of its own.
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

// What the delegate shows next in its queue of alerts, dismissed; none when nothing comes.
std::optional<AlertContent> nextAlert(AppDelegate& shell)
{
    // An empty result equals no alert content, so a comparison in the test fails instead of
    // reading a null dialog.
    if (!runUntil([&] { return shell.alerts()->currentDialog() != nullptr; }, std::chrono::seconds(5)))
        return std::nullopt;
    AlertDialog* dialog = shell.alerts()->currentDialog();
    const AlertContent content = dialog->content();
    dialog->reject();
    return content;
}

TEST_F(AppDelegateUpdatesTest, AUserCheckSaysWhatTheUpdaterFoundAndAStartedOneWhatItHoldsNow)
{
    AppDelegate& shell = launch();
    shell.checkForUpdates();
    EXPECT_EQ(nextAlert(shell),
        AlertContent::message("Check for Updates", "Could not reach 127.0.0.1 to check for updates. Try again later."));

    // A check the settings started is running: the second returns at once with what it holds.
    shell.updates()->check(true);
    shell.checkForUpdates();
    EXPECT_EQ(nextAlert(shell), AlertContent::message("Check for Updates", "Checking for updates…"));
    // The first check has to be over, so that the next alert carries its result and not "Checking
    // for updates…" again.
    ASSERT_TRUE(runUntil([&] { return !shell.updates()->busy(); }));

    // Nothing on offer to install: the updater's message, whatever it is, under its title.
    shell.installUpdate();
    EXPECT_EQ(nextAlert(shell),
        AlertContent::message(
            "Update Not Installed", "Could not reach 127.0.0.1 to check for updates. Try again later."));
}

// Serves a release description over TLS. The setup names no bundle, so no check starts by itself
// and each one comes from the test.
class AppDelegateOfferTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        const TestCertificates& certificates = TestCertificates::shared();
        server = std::make_unique<UpdateServer>(certificates.leaf, certificates.leafKey);
        updates = [this, authority = certificates.authority](std::function<void()>) {
            // The test authority is handed over for the server's certificate to be checked
            // against.
            return UpdateCheckerSetup { { server->serverAddress().toString(), server->serverPort() }, { authority },
                "1.0", "2.36", std::nullopt, {}, clock.scheduler(), {} };
        };
    }
    void offer(const QString& extra)
    {
        // `extra` lands directly behind the checksum's closing quote, so it must be empty or begin
        // with a comma: `,"notes":"…"` adds a field. The checksum is 64 letters "a", which has the
        // right length for SHA-256.
        server->answer("/downloads/brimcove.json",
            { 200,
                QStringLiteral(R"({"version":"2.0","url":"https://%1/downloads/Brimcove.zip","sha256":"%2"%3})")
                    .arg(server->origin(), QString(64, QLatin1Char('a')), extra)
                    .toUtf8(),
                {} });
    }
    std::unique_ptr<UpdateServer> server;
};

TEST_F(AppDelegateOfferTest, AnOfferOpensAtOnceWithItsNotesAsPlainText)
{
    offer(R"(,"notes":"<b>x</b> & more")");
    QDir().mkpath(desktop() + "/Brimcove/Letters");
    AppDelegate& shell = launch();
    // Raised first, so that the offer can be seen to lower the folds before it opens.
    shell.model()->raiseFolds();
    ASSERT_TRUE(shell.model()->foldsRaised());
    shell.checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return shell.updateOffer() != nullptr; }));
    AlertDialog& offered = *shell.updateOffer();
    EXPECT_TRUE(offered.isVisible());
    EXPECT_FALSE(shell.model()->foldsRaised());
    EXPECT_EQ(offered.content(),
        AlertContent::question("Brimcove 2.0 Is Available", "<b>x</b> & more", { "Install and Relaunch", "Later" }));
    QStringList shown;
    for (const QLabel* label : offered.findChildren<QLabel*>()) {
        // As rich text the tags would vanish and "x" would turn bold; plain text shows the notes
        // literally as "<b>x</b> & more".
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        shown.append(label->text());
    }
    EXPECT_TRUE(shown.contains("<b>x</b> & more"));

    // Installing fails here (no archive is served): the updater's message tells it, no alert.
    int finished = 0;
    // Connected before the click, so that an early finish is not missed.
    QObject::connect(shell.updates(), &UpdateChecker::finished, [&] { ++finished; });
    for (QPushButton* button : offered.findChildren<QPushButton*>())
        if (button->text() == "Install and Relaunch")
            button->click();
    ASSERT_TRUE(runUntil([&] { return finished > 0; }));
    EXPECT_TRUE(shell.updates()->message().has_value());
    // A missing alert cannot be waited for, so a queued one gets 300 ms to appear.
    runFor(std::chrono::milliseconds(300));
    EXPECT_EQ(shell.alerts()->currentDialog(), nullptr);
}

TEST_F(AppDelegateOfferTest, AnOfferWithoutNotesNamesTheRunningVersion)
{
    // An empty `extra` leaves the notes out, and the detail then names the running version.
    offer({});
    AppDelegate& shell = launch();
    shell.checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return shell.updateOffer() != nullptr; }));
    EXPECT_EQ(shell.updateOffer()->content().detail, "You have Brimcove " + UpdateChecker::currentVersion() + ".");
    shell.updateOffer()->reject(); // "Later"
    // Declining the offer must not start an installation.
    EXPECT_FALSE(shell.updates()->busy());
}

TEST_F(AppDelegateUpdatesTest, NoCheckerWhenTheModelCannotBeBuilt)
{
    modelFailure = PlatformError { 2, QStringLiteral("The Desktop folder could not be found.") };
    // The factory is filled in here as well, so the missing checker is due to the missing model.
    EXPECT_EQ(launch().updates(), nullptr);
}

} // namespace

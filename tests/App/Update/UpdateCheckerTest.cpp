/*
 * Runs update checkers against local servers with test certificates, from the manifest check
 * through download and installation to teardown. A test sets the fixture's fields, gives a server
 * its answers, builds a checker and turns the event loop until it finishes or relaunches. The
 * limits and the bundle path are copied when the setup is made, so they must be set before the
 * checker is built, while the two automatic switches are read through callbacks and may change
 * later. The installed program's text and the leftover files show what an update really did.
 */
#include "App/UpdateChecker.h"

#include "Services/Update/CodeSignature.h"
#include "Services/Update/Sha256.h"
#include "Services/Update/UpdateFixture.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeScheduler.h"
#include "Support/LogSink.h"
#include "Support/TempHome.h"
#include "Update/BundleInfo.h"
#include "UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace
{

const QByteArray manifestPath = "/downloads/brimcove.json";

// A message as text a failed comparison can show.
std::string text(const std::optional<QString>& message)
{
    // An unset message gets a visible word, so it cannot be mistaken for an empty one in a failure
    // report.
    return message.value_or(QStringLiteral("<none>")).toStdString();
}

// Matches a part of any one line, so callers can leave out the details that follow a fixed
// beginning.
bool logged(const LogSink& log, const QString& text)
{
    return std::any_of(
        log.lines().begin(), log.lines().end(), [&](const LogSink::Line& line) { return line.message.contains(text); });
}

// Gives each test a temporary home with version 1.0 installed and a temporary folder of its own,
// so that everything an update leaves behind can be listed.
class UpdateCheckerTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // A fatal failure during set-up keeps the test body from running, so no test starts a
        // server without certificates.
        ASSERT_TRUE(certificates.complete()) << "no test certificates";
        // The folder must exist before TMPDIR points to it. With the variable redirected,
        // temporary files land where leftovers() looks.
        QDir().mkpath(path("tmp"));
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(path("tmp")));
        bundle = path("Applications/Brimcove.app");
        // The program's content serves as a marker: program() answers "old\n" until an update has
        // replaced the bundle.
        UpdateFixture::makeBundle(bundle, "1.0", BundleInfo::brimcoveIdentifier(), "old\n");
    }
    void TearDown() override { qputenv("TMPDIR", m_oldTemp); }

    // What a checker of running version 1.0 on glibc 2.36 talking to `server` reaches.
    UpdateCheckerSetup setup(const QTcpServer& server)
    {
        // The values are matched by position, so their order must follow the struct. Bundle,
        // stallTimeout and archiveLimit are copied at this moment; later changes to those fields
        // do not reach a checker already built.
        return {
            { server.serverAddress().toString(), server.serverPort() },
            { TestCertificates::shared().authority },
            "1.0",
            "2.36",
            bundle,
            { key.publicKeys, [](const QString&) { return true; }, {} },
            clock.scheduler(),
            [this](const QString& installed) { relaunched.append(installed); },
            stallTimeout,
            archiveLimit,
        };
    }
    std::unique_ptr<UpdateChecker> checker(UpdateCheckerSetup setup)
    {
        // The switches are passed as callbacks into the fixture, so a test can flip one while the
        // checker lives. The fixture must therefore outlive the checker.
        return std::make_unique<UpdateChecker>(
            [this] { return checkAutomatically; }, [this] { return installAutomatically; }, std::move(setup));
    }
    std::unique_ptr<UpdateChecker> checker(const QTcpServer& server) { return checker(setup(server)); }
    // The manifest served for a release at the server's own archive path.
    QByteArray manifest(
        const UpdateServer& server, const QString& version, const QString& sha256, const QString& extra = {})
    {
        // Whatever is in `extra` goes straight after the checksum's closing quote, so it has to
        // begin with a comma, as in ,"minimumSystemVersion":"2.37".
        return QStringLiteral(R"({"version":"%1","url":"https://%2/downloads/Brimcove.zip","sha256":"%3"%4})")
            .arg(version, server.origin(), sha256, extra)
            .toUtf8();
    }
    // Serves a signed archive of `version` and the manifest that offers it.
    // Answers the archive it serves.
    QByteArray publish(UpdateServer& server, const QString& version, const QByteArray& program = "new\n")
    {
        const QString zip = path("release.zip");
        // Clears what an earlier call left, so the new archive holds only this version's files.
        QDir(path("release")).removeRecursively();
        QFile::remove(zip);
        UpdateFixture::makeSignedArchive(path("release"), zip, version, key, BundleInfo::brimcoveIdentifier(), program);
        QFile file(zip);
        file.open(QIODevice::ReadOnly);
        const QByteArray archive = file.readAll();
        server.answer("/downloads/Brimcove.zip", { 200, archive, {} });
        // The checksum is served in upper case, and installs from this manifest succeed, so the
        // comparison must not depend on the case of the hex digits.
        server.answer(manifestPath, { 200, manifest(server, version, Sha256::of(archive).toUpper()), {} });
        return archive;
    }
    static void finish(UpdateChecker& updates, const std::function<void()>& start)
    {
        // The spy is attached before the action starts, so a signal sent from within start() is
        // counted too.
        QSignalSpy finished(&updates, &UpdateChecker::finished);
        start();
        ASSERT_TRUE(runUntil([&] { return !finished.isEmpty(); }));
    }
    // What lies beside the bundle (its staging folder included) and in the temporary folder.
    QStringList leftovers() const
    {
        // Hidden and system entries are included because staged files may have dot names or be
        // unusual entries. After a complete cleanup the list holds just Brimcove.app, and nothing
        // from the temporary folder.
        const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        return QDir(path("Applications")).entryList(filter) + QDir(path("tmp")).entryList(filter);
    }
    QByteArray program() const
    {
        // Reads the program from the installed bundle, not from the staged or served copy, so it
        // tells whether the replacement took place.
        QFile file(bundle + "/Contents/Linux/brimcove");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    const UpdateFixture::KeyPair& key = UpdateFixture::sharedKey();
    const TestCertificates& certificates = TestCertificates::shared();
    FakeScheduler clock;
    QString bundle;
    bool checkAutomatically = true;
    bool installAutomatically = false;
    std::chrono::milliseconds stallTimeout = 60s;
    // 512 shifted by 20 bits is 512 MiB, or 536870912 bytes.
    qint64 archiveLimit = qint64(512) << 20;
    QStringList relaunched;

private:
    QByteArray m_oldTemp;
};

// Has the length of a SHA-256 checksum in hex, so a manifest with it is accepted, but it does not
// belong to the served archive. It suits tests that never install, and the one that needs a
// mismatch.
const QString digest = QString(64, QLatin1Char('a'));

TEST_F(UpdateCheckerTest, UserChecksSetEveryMessageOfTheTable)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    const QString unreachable = "Could not reach 127.0.0.1 to check for updates. Try again later.";
    struct Case {
        const char* what;
        UpdateServer::Answer answer;
        QString message;
        bool offered;
    };
    // The running system is 2.36, so a minimum of 2.37 hides the release while exactly 2.36 still
    // allows it. A release whose archive lies on another host counts as no offer, not as a
    // failure. The last case is one byte over the manifest limit.
    const Case cases[] = {
        { "newer", { 200, manifest(server, "1.1", digest), {} }, "Brimcove 1.1 is available.", true },
        { "same", { 200, manifest(server, "1.0", digest), {} }, "Brimcove 1.0 is the latest version.", false },
        { "needs a newer system", { 200, manifest(server, "2.0", digest, R"(,"minimumSystemVersion":"2.37")"), {} },
            "Brimcove 1.0 is the latest version.", false },
        { "runs on this system", { 200, manifest(server, "2.0", digest, R"(,"minimumSystemVersion":"2.36")"), {} },
            "Brimcove 2.0 is available.", true },
        { "download elsewhere",
            { 200, R"({"version":"9","url":"https://elsewhere.example/b.zip","sha256":")" + digest.toUtf8() + "\"}",
                {} },
            "Brimcove 1.0 is the latest version.", false },
        { "not found", { 404, "no", {} }, unreachable, false },
        { "server error", { 500, manifest(server, "2.0", digest), {} }, unreachable, false },
        { "not a manifest", { 200, "<html>", {} }, unreachable, false },
        { "too large", { 200, QByteArray(UpdateChecker::manifestLimit + 1, ' '), {} }, unreachable, false },
    };
    for (const Case& c : cases) {
        // A new checker for each case starts without a message or an offer from the case before.
        auto updates = checker(server);
        server.answer(manifestPath, c.answer);
        LogSink log;
        QSignalSpy finished(updates.get(), &UpdateChecker::finished);
        updates->check(true);
        // The busy state and the progress message are set within check() itself, before the event
        // loop has turned.
        EXPECT_TRUE(updates->busy());
        EXPECT_EQ(updates->message(), "Checking for updates…") << c.what;
        ASSERT_TRUE(runUntil([&] { return !finished.isEmpty(); })) << c.what;
        EXPECT_FALSE(updates->busy());
        EXPECT_EQ(updates->message(), c.message) << c.what;
        EXPECT_EQ(updates->available().has_value(), c.offered) << c.what;
        // Only the cases that end in the unreachable message may log a failure; a refused offer is
        // an ordinary answer.
        EXPECT_EQ(logged(log, "check failed: "), c.message == unreachable) << c.what;
    }
}

TEST_F(UpdateCheckerTest, AutomaticChecksTouchTheMessageOnlyWhenTheyFindSomething)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    auto updates = checker(server);
    // A check by the user first puts an offer in place, so there is something for the automatic
    // checks to keep or clear.
    server.answer(manifestPath, { 200, manifest(server, "1.1", digest), {} });
    finish(*updates, [&] { updates->check(true); });
    ASSERT_TRUE(updates->available().has_value());

    // A failed automatic check stays silent and leaves the earlier offer standing.
    server.answer(manifestPath, { 500, "", {} });
    finish(*updates, [&] { updates->automaticCheck(); });
    EXPECT_EQ(updates->message(), "Brimcove 1.1 is available.");
    EXPECT_TRUE(updates->available().has_value());

    // A successful automatic check that finds nothing newer withdraws the stale offer. It clears
    // the message and does not announce the latest version, which only a user's check does.
    server.answer(manifestPath, { 200, manifest(server, "1.0", digest), {} });
    finish(*updates, [&] { updates->automaticCheck(); });
    EXPECT_EQ(updates->message(), std::nullopt);
    EXPECT_EQ(updates->available(), std::nullopt);
}

TEST_F(UpdateCheckerTest, SendsItsUserAgentAndNeverACookie)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    auto updates = checker(server);
    // The first answer tries to set a cookie. Both checks use the same checker, so a stored cookie
    // would be sent with the second request.
    server.answer(
        manifestPath, { 200, manifest(server, "1.0", digest), { { "Set-Cookie", "session=secret; Path=/" } } });
    finish(*updates, [&] { updates->check(true); });
    finish(*updates, [&] { updates->check(true); });
    // Stops here if the number is wrong, since the loop would pass without checking anything on an
    // empty list.
    ASSERT_EQ(server.requests().size(), 2);
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.path, manifestPath);
        EXPECT_EQ(request.headers.value("user-agent"), "Brimcove");
        EXPECT_FALSE(request.headers.contains("cookie"));
    }
}

TEST_F(UpdateCheckerTest, RefusesRedirectsAndUntrustedCertificates)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    // The second server has the same valid certificate pair but another address, and it offers a
    // newer version. Had the redirect been followed, its request list would not be empty.
    UpdateServer other(certificates.leaf, certificates.leafKey, "127.0.0.2");
    other.answer(manifestPath, { 200, manifest(server, "2.0", digest), {} });
    server.answer(manifestPath, { 302, "", { { "Location", "https://" + other.origin().toUtf8() + manifestPath } } });
    auto updates = checker(server);
    finish(*updates, [&] { updates->check(true); });
    EXPECT_EQ(updates->message(), "Could not reach 127.0.0.1 to check for updates. Try again later.");
    EXPECT_TRUE(other.requests().isEmpty());

    // This certificate does not come from the authority that setup() hands to the checker. The TLS
    // handshake fails before any HTTP is sent, so the server sees no request at all.
    UpdateServer stranger(certificates.stranger, certificates.strangerKey);
    stranger.answer(manifestPath, { 200, manifest(stranger, "2.0", digest), {} });
    auto untrusting = checker(stranger);
    finish(*untrusting, [&] { untrusting->check(true); });
    EXPECT_EQ(untrusting->message(), "Could not reach 127.0.0.1 to check for updates. Try again later.");
    EXPECT_TRUE(stranger.requests().isEmpty());
}

TEST_F(UpdateCheckerTest, AMismatchedChecksumRemovesTheDownload)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    publish(server, "2.0");
    // Replaces only the manifest that publish() served. The archive stays intact and downloads
    // completely, so the checksum is the one thing that can fail.
    server.answer(manifestPath, { 200, manifest(server, "2.0", digest), {} });
    auto updates = checker(server);
    finish(*updates, [&] { updates->check(true); });
    // Created after the check, so it collects only what the installation logs.
    LogSink log;
    finish(*updates, [&] {
        updates->install();
        EXPECT_EQ(updates->message(), "Downloading Brimcove 2.0…");
        // A check requested during a download must not replace the progress message or disturb the
        // transfer.
        updates->check(true);
        EXPECT_EQ(updates->message(), "Downloading Brimcove 2.0…");
    });
    EXPECT_EQ(updates->message(),
        "Brimcove 2.0 could not be installed (the download did not match its checksum). Try again later.");
    EXPECT_TRUE(logged(log, "install failed: checksum"));
    // The offer survives the failure, so the user can try again without another check.
    EXPECT_TRUE(updates->available().has_value());
    EXPECT_FALSE(updates->busy());
    EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" });
    EXPECT_EQ(program(), "old\n");
}

TEST_F(UpdateCheckerTest, AnAutomaticCheckInstallsOnlyWhenAllowed)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    publish(server, "2.0");
    auto updates = checker(server);
    // With the switch off, neither an automatic check nor a user's check goes on to install,
    // although both find version 2.0.
    finish(*updates, [&] { updates->automaticCheck(); });
    EXPECT_TRUE(relaunched.isEmpty());
    finish(*updates, [&] { updates->check(true); });
    EXPECT_TRUE(relaunched.isEmpty());

    // The same checker picks up the change, since it asks for the switch through its callback.
    installAutomatically = true;
    LogSink log;
    updates->automaticCheck();
    // Waits for the relaunch and not for the end of the check, because the installation follows
    // after the check has found the release.
    ASSERT_TRUE(runUntil([&] { return !relaunched.isEmpty(); }));
    EXPECT_EQ(relaunched, QStringList { bundle });
    EXPECT_EQ(program(), "new\n");
    EXPECT_TRUE(logged(log, "installed 2.0, relaunching"));
    // A finished update cleans up too: neither the download nor the replaced bundle remains.
    EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" });
}

TEST_F(UpdateCheckerTest, ADownloadThatStallsOrIsTooLargeFailsAndTheCheckerIsIdleAgain)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    publish(server, "2.0");
    const QByteArray archivePath = "/downloads/Brimcove.zip";
    using Sending = UpdateServer::Answer::Sending;
    // The declared length is computed here, while archiveLimit is still 512 MiB, giving 536870913.
    // That is above the smaller cap set below as well.
    const struct {
        const char* what;
        UpdateServer::Answer answer;
        std::chrono::milliseconds stall;
        std::string phrase;
    } cases[] = {
        { "one byte, then nothing", { 200, "PK-and-no-more", {}, Sending::firstByte }, 500ms,
            "Nothing more arrived from the update server." },
        // Refused from its header: the stall would only end it after a minute.
        { "a declared length above the cap",
            { 200, {}, { { "Content-Length", QByteArray::number(archiveLimit + 1) } }, Sending::firstByte }, 60s,
            "The download is larger than an update may be." },
    };
    // Lowers the cap to 65536 bytes for both cases. It must happen before the checkers are built,
    // since each copies the limit.
    archiveLimit = 64 * 1024;
    for (const auto& c : cases) {
        // Set before checker() for the same reason: the timeout is fixed once the setup has been
        // made.
        stallTimeout = c.stall;
        auto updates = checker(server);
        finish(*updates, [&] { updates->check(true); });
        // The archive's answer is swapped after the check, so the offer is already in place and
        // only the download meets it.
        server.answer(archivePath, c.answer);
        finish(*updates, [&] { updates->install(); });
        EXPECT_EQ(text(updates->message()), "Brimcove 2.0 could not be installed (" + c.phrase + "). Try again later.")
            << c.what;
        EXPECT_FALSE(updates->busy()) << c.what;
        EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" }) << c.what;
        // A further check that runs to its end proves that the failed transfer no longer blocks
        // the checker.
        finish(*updates, [&] { updates->check(true); });
        EXPECT_EQ(updates->message(), "Brimcove 2.0 is available.") << c.what;
    }
}

TEST_F(UpdateCheckerTest, ADownloadWithoutEndStopsAtTheCapAndNeverOutrunsItsWrites)
{
    const QByteArray archivePath = "/downloads/Brimcove.zip";
    // The server runs on a thread of its own, so it can go on sending while the test's thread
    // sleeps. On the test's thread it would pause too, and the measurement would show nothing.
    ServerThread thread([&](UpdateServer& server) {
        server.answer(archivePath, { 200, {}, {}, UpdateServer::Answer::Sending::endless });
        server.answer(manifestPath, { 200, manifest(server, "2.0", digest), {} });
    });
    const UpdateServer& server = thread.server();
    // 64 MiB, large enough for the pause to fall in the middle of the transfer.
    archiveLimit = qint64(64) << 20;
    auto updates = checker(server);
    finish(*updates, [&] { updates->check(true); });
    QSignalSpy finished(updates.get(), &UpdateChecker::finished);
    updates->install();
    // Waits until more than 4 MiB have been sent, so the download is well under way before it is
    // measured.
    ASSERT_TRUE(runUntil([&] { return server.streamed() > (qint64(4) << 20); }));
    // While this thread does nothing, only what the buffers on the way hold may arrive.
    const qint64 before = server.streamed();
    // Sleeping stops this thread's event loop, so the checker can neither read nor write for a
    // second.
    QThread::msleep(1000);
    // 32 MiB is half the cap. Data that piled up in memory without a bound could pass it within
    // the second, while full buffers make the server wait.
    EXPECT_LT(server.streamed() - before, qint64(32) << 20);
    // The loop turns again and the endless answer is read on until the cap ends it.
    ASSERT_TRUE(runUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(text(updates->message()),
        "Brimcove 2.0 could not be installed (The download is larger than an update may be.). Try again later.");
    EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" });
}

TEST_F(UpdateCheckerTest, AnUpdateKilledAtAnyStepLeavesACopyThatRunsAndNothingStagedAfterTheNextStart)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    // The program is a script that prints its version, so running the installed copy tells which
    // one survived.
    const QByteArray archive = publish(server, "2.0", "#!/bin/sh\necho 2.0\n");
    const QString authority = path("authority.pem");
    // The helper is a separate process and reads the authority from a file. Closing the file
    // flushes it before the helper starts.
    QFile pem(authority);
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write(certificates.authority.toPem());
    pem.close();
    const QString staging = AppInstaller::stagingFolder(bundle);
    // Up to and including the swap in progress, the old version must survive; once swapped, the
    // new one must. The swap is tried in both file system modes, because without an exchange it
    // takes two steps and the path is briefly empty.
    const struct {
        const char* step;
        const char* fileSystem;
        const char* runs; // the version that runs after the next start
    } cases[] = {
        { "download", "exchange", "1.0" },
        { "unpacked", "exchange", "1.0" },
        { "staged", "exchange", "1.0" },
        { "swapping", "exchange", "1.0" },
        { "swapped", "exchange", "2.0" },
        { "swapping", "noexchange", "1.0" },
        { "swapped", "noexchange", "2.0" },
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.step) + " on " + c.fileSystem;
        // Every case begins with a newly made version 1.0, whatever the previous one left
        // installed.
        QDir(path("Applications")).removeRecursively();
        UpdateFixture::makeBundle(bundle, "1.0", BundleInfo::brimcoveIdentifier(), "#!/bin/sh\necho 1.0\n");
        // One side is made a std::string so that the text is compared; two plain character
        // pointers would compare addresses.
        const bool downloading = c.step == std::string("download");
        server.answer("/downloads/Brimcove.zip",
            { 200, archive, {},
                downloading ? UpdateServer::Answer::Sending::firstByte : UpdateServer::Answer::Sending::whole });

        QProcess running;
        // The helper shares no memory with the test, so the address, authority, public key, step
        // and file system mode all travel as arguments.
        running.start(QStringLiteral(UPDATE_KILL_HELPER),
            { "update", server.serverAddress().toString(), QString::number(server.serverPort()), authority, bundle,
                QString::fromLatin1(key.publicKeys.publicKeys.first().toBase64()), c.step, c.fileSystem });
        if (downloading) {
            // The archive's request is answered with one byte, and the download waits for more.
            ASSERT_TRUE(runUntil([&] {
                // The manifest is asked for first, so the archive's path as the last request means
                // that the download has begun. The request list spans all cases, but only the
                // first one gets here.
                return !server.requests().isEmpty() && server.requests().last().path == "/downloads/Brimcove.zip";
            })) << what;
            // Only the download is killed from outside; in the other cases the helper goes down by
            // itself at the step it was given.
            running.kill();
        }
        ASSERT_TRUE(runUntil([&] { return running.state() == QProcess::NotRunning; })) << what;
        // A normal exit would mean that the helper got past its step, and the case would then
        // prove nothing.
        EXPECT_EQ(running.exitStatus(), QProcess::CrashExit) << what;
        // Between the two steps of a swap, a watcher puts the previous bundle back once the
        // process has gone; everywhere else a bundle stands at its path all along.
        ASSERT_TRUE(runUntil([&] { return QFileInfo(bundle).isDir(); })) << what;

        QProcess start;
        // Plays the next start of the application, which has to clear away what the killed update
        // had staged.
        start.start(QStringLiteral(UPDATE_KILL_HELPER), { "start", bundle });
        ASSERT_TRUE(start.waitForFinished(10000)) << what;
        EXPECT_EQ(start.exitCode(), 0) << what;
        QProcess copy;
        // Runs the installed program itself, so a bundle that is present but damaged would fail
        // here.
        copy.start(AppInstaller::executableOf(bundle), {});
        ASSERT_TRUE(copy.waitForFinished(10000)) << what;
        EXPECT_EQ(copy.readAllStandardOutput().trimmed(), c.runs) << what;
        // The version in the bundle's information must agree with what the program printed, which
        // rules out a mixture of both versions.
        EXPECT_EQ(BundleInfo::read(bundle)->shortVersion, c.runs) << what;
        EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" }) << what;
    }
}

TEST_F(UpdateCheckerTest, ACopyOutsideABundleCannotBeReplaced)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    publish(server, "2.0");
    // Changed before checker() is called, because the path is copied into the setup. It does not
    // name an app bundle, so the check still finds the release but the installation refuses it.
    bundle = path("build");
    auto updates = checker(server);
    finish(*updates, [&] { updates->check(true); });
    finish(*updates, [&] { updates->install(); });
    EXPECT_EQ(updates->message(),
        "Brimcove 2.0 could not be installed (this copy of Brimcove cannot be replaced; "
        "install the new version from 127.0.0.1). Try again later.");
}

TEST_F(UpdateCheckerTest, ChecksTwentySecondsAfterStartAndThenDaily)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    server.answer(manifestPath, { 200, manifest(server, "1.0", digest), {} });
    // Starting with the switch off shows that start() sets the schedule anyway and the switch is
    // asked when a check falls due.
    checkAutomatically = false;
    auto updates = checker(server);
    updates->start();
    clock.advance(20s);
    // Gives a request that was sent by mistake time to arrive before the list is checked.
    runFor(50ms);
    EXPECT_TRUE(server.requests().isEmpty());

    checkAutomatically = true;
    // The clock already stands at 20 seconds. Adding 86379 brings it to 86399, one second short of
    // a day after the start, so nothing may be due yet.
    clock.advance(24h - 20s - 1s);
    runFor(50ms);
    EXPECT_TRUE(server.requests().isEmpty());
    // Reaches 86400 seconds exactly. The check now runs without another start(), so the one
    // skipped earlier did not end the schedule.
    clock.advance(1s);
    // Also waits until the checker is idle, so the next daily check does not fall due while this
    // one is in flight.
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 1 && !updates->busy(); }));
    clock.advance(24h);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 2; }));
}

TEST_F(UpdateCheckerTest, ACopyThatCanNeverBeReplacedChecksOnlyWhenAsked)
{
    UpdateServer server(certificates.leaf, certificates.leafKey);
    publish(server, "2.0");
    // Allows automatic installation, so an automatic check that ran here would go on to try to
    // replace the program.
    installAutomatically = true;
    const struct {
        const char* what;
        std::function<void(UpdateCheckerSetup&)> change;
        const char* why;
    } cases[] = {
        { "outside a bundle", [](UpdateCheckerSetup& s) { s.bundle.reset(); },
            "it does not run from a Brimcove.app bundle" },
        { "without keys", [](UpdateCheckerSetup& s) { s.installer.keys = {}; },
            "it was built without the keys that releases are signed with" },
    };
    for (const auto& c : cases) {
        UpdateCheckerSetup changed = setup(server);
        c.change(changed);
        // Asked before the setup is moved into the checker below, after which its contents can no
        // longer be relied on.
        EXPECT_EQ(changed.neverReplaced(), c.why) << c.what;
        LogSink log;
        auto updates = checker(std::move(changed));
        // The server is shared by both cases and keeps their requests, so only the growth since
        // this point counts.
        const qsizetype before = server.requests().size();
        updates->start();
        // Steps over both moments at which an ordinary checker would act: 20 seconds after the
        // start and once a day.
        clock.advance(20s);
        clock.advance(24h);
        runFor(50ms);
        EXPECT_EQ(server.requests().size(), before) << c.what << ": an automatic check ran";
        // The reason is logged exactly once, and not again for each check that would have been
        // due.
        EXPECT_EQ(std::ranges::count_if(log.lines(),
                      [&](const LogSink::Line& line) { return line.message.contains(QLatin1String(c.why)); }),
            1)
            << c.what;

        // A check by the user still reports the new version, but it installs nothing even though
        // automatic installation is allowed.
        finish(*updates, [&] { updates->check(true); });
        EXPECT_EQ(updates->message(), "Brimcove 2.0 is available.") << c.what;
        EXPECT_TRUE(relaunched.isEmpty()) << c.what;
        EXPECT_EQ(program(), "old\n") << c.what;
    }
    // The unchanged setup gives no reason, so the two answers above come from the changes and not
    // from the fixture.
    EXPECT_EQ(setup(server).neverReplaced(), std::nullopt);
}

TEST_F(UpdateCheckerTest, TearingDownEndsATransferAndWaitsForAnInstall)
{
    // A server that takes the connection and never answers: the check is still in flight.
    QTcpServer silent;
    // Port 0 lets the system choose a free one. The server must be listening before checker()
    // reads its address and port.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto updates = checker(silent);
    bool finished = false;
    QObject::connect(updates.get(), &UpdateChecker::finished, [&] { finished = true; });
    updates->check(true);
    // Waits for the connection, so the checker is destroyed in the middle of a transfer and not
    // before it began.
    ASSERT_TRUE(runUntil([&] { return silent.hasPendingConnections(); }));
    QTcpSocket* peer = silent.nextPendingConnection();
    // Destroying the checker has to close its socket, which the server's end then sees as a
    // disconnect.
    updates.reset();
    EXPECT_TRUE(runUntil([&] { return peer->state() == QAbstractSocket::UnconnectedState; }))
        << "the transfer outlived its checker";
    // An abandoned check must not report an end: listeners would be called by an object that is
    // being destroyed.
    EXPECT_FALSE(finished);

    // The installing worker is waited for: once the checker is gone it has ended, and what it
    // found reaches nobody.
    UpdateServer server(certificates.leaf, certificates.leafKey);
    publish(server, "2.0");
    // The flags are atomic because the worker thread sets them while this thread reads them. They
    // are declared before the checker, so they are still there when its worker writes to them.
    std::atomic<bool> verifying = false;
    std::atomic<bool> verified = false;
    UpdateCheckerSetup slow = setup(server);
    // Wraps the real verification in a delay of 200 ms, which leaves time to destroy the checker
    // while the worker is inside.
    slow.installer.verify = [&](const QString& folder, const SigningKeys& keys) {
        verifying = true;
        std::this_thread::sleep_for(200ms);
        verified = true;
        return CodeSignature::verify(folder, keys);
    };
    auto installing = checker(std::move(slow));
    finish(*installing, [&] { installing->check(true); });
    installing->install();
    // Only once the worker is in the verification does the reset below test waiting; earlier there
    // might be no worker yet.
    ASSERT_TRUE(runUntil([&] { return verifying.load(); }));
    // Blocks until the worker has ended, so `verified` is already true on the next line without
    // turning the event loop.
    installing.reset();
    EXPECT_TRUE(verified);
    // Turns the loop once more, so a result still queued for the destroyed checker would be
    // delivered now and show up as a relaunch.
    runFor(50ms);
    EXPECT_TRUE(relaunched.isEmpty());
}

} // namespace

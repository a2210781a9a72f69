#include "Services/Update/AppInstaller.h"

#include "Support/EventLoopWait.h"
#include "Support/TempHome.h"
#include "UpdateFixture.h"

#include <QFile>
#include <QProcess>

namespace
{

class RelaunchTest : public TempHome
{
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

TEST_F(RelaunchTest, TheNewCopyStartsOnlyAfterTheOldProcessHasEnded)
{
    const QString pidFile = path("old.pid");
    const QString marker = path("marker");
    // The new copy records whether the old process still existed when it started.
    const QString bundle = path("Apps/Brimcove.app");
    UpdateFixture::makeBundle(bundle, "2.0", "global.vantro.brimcove",
        "#!/bin/sh\nif /bin/kill -0 \"$(cat '" + QFile::encodeName(pidFile)
            + "')\" 2>/dev/null; then echo alive; else echo gone; fi > '" + QFile::encodeName(marker) + "'\n");

    QProcess old;
    old.start(QStringLiteral(UPDATE_RELAUNCH_HELPER), { bundle, pidFile });
    // Reaping the old process at once keeps a zombie from answering the script's probe.
    ASSERT_TRUE(old.waitForFinished(10000));
    EXPECT_EQ(old.exitCode(), 0);
    ASSERT_TRUE(runUntil([&] { return !contents(marker).isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(contents(marker), "gone");
}

TEST(RelaunchScriptTest, CarriesOnlyTheProcessNumber)
{
    EXPECT_EQ(AppInstaller::relaunchScript(4242),
        "while /bin/kill -0 4242 2>/dev/null; do /bin/sleep 0.2; done; "
        "exec /usr/bin/setsid \"$0\" </dev/null >/dev/null 2>&1");
}

} // namespace

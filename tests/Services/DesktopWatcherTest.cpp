#include "Services/DesktopWatcher.h"
#include "Base/FileOps.h"
#include "Support/EventLoopWait.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QDir>
#include <QSet>

#include <sched.h>
#include <sys/mount.h>

using namespace std::chrono_literals;

namespace
{

struct Report {
    QStringList paths;
    bool rescan;
};

class DesktopWatcherTest : public TempHome
{
protected:
    std::unique_ptr<DesktopWatcher> makeWatcher(WatchTiming timing = {})
    {
        return std::make_unique<DesktopWatcher>(
            [this](const QStringList& paths, bool rescan) {
                reports.push_back({ paths, rescan });
            },
            timing);
    }
    bool waitFor(const std::function<bool(const Report&)>& wanted)
    {
        return runUntil([&] { return std::any_of(reports.begin(), reports.end(), wanted); });
    }
    static std::function<bool(const Report&)> mentions(const QString& path)
    {
        return [path](const Report& r) { return r.paths.contains(path); };
    }
    static bool isRescan(const Report& r) { return r.rescan; }

    std::vector<Report> reports;
};

TEST_F(DesktopWatcherTest, OneSavedFileGivesOneReport)
{
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()) }));
    EXPECT_EQ(watcher->watched(), QList<QUrl> { url(desktop()) });
    TreeBuilder(desktop()).file(QStringLiteral("note.txt"), "saved");
    ASSERT_TRUE(waitFor(mentions(desktop() + QStringLiteral("/note.txt"))));
    runFor(1500ms);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].rescan);
    EXPECT_EQ(reports[0].paths, QStringList { desktop() + QStringLiteral("/note.txt") });
}

TEST_F(DesktopWatcherTest, BurstsArriveInFewBatches)
{
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()) }));
    const TreeBuilder desk(desktop());
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i)
        desk.file(QStringLiteral("file %1.txt").arg(i));
    QSet<QString> seen;
    const auto complete = [&] {
        for (const Report& r : reports)
            for (const QString& p : r.paths)
                seen.insert(p);
        return seen.size() >= count || std::any_of(reports.begin(), reports.end(), isRescan);
    };
    ASSERT_TRUE(runUntil(complete));
    runFor(1500ms);
    EXPECT_LE(reports.size(), 3u);
}

TEST_F(DesktopWatcherTest, WatchedFolderRenamedAwayAndBack)
{
    const TreeBuilder desk(desktop());
    desk.folder(QStringLiteral("Portal"));
    const QString portal = desk.path(QStringLiteral("Portal"));
    const QString away = desk.path(QStringLiteral("Away"));
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(portal) }));

    ASSERT_EQ(FileOps::exclusiveRename(portal, away), 0);
    ASSERT_TRUE(waitFor(isRescan));
    desk.file(QStringLiteral("Away/moved.txt"));
    runFor(1s);
    for (const Report& r : reports)
        EXPECT_FALSE(r.paths.contains(away + QStringLiteral("/moved.txt"))) << "the moved folder is no longer watched";

    reports.clear();
    ASSERT_EQ(FileOps::exclusiveRename(away, portal), 0);
    ASSERT_TRUE(waitFor(isRescan)) << "the folder's return asks for a rescan";
    desk.file(QStringLiteral("Portal/back.txt"));
    EXPECT_TRUE(waitFor(mentions(portal + QStringLiteral("/back.txt"))));
}

TEST_F(DesktopWatcherTest, VanishedFolderIsRescannedAndWatchedWhenItReturns)
{
    const TreeBuilder desk(desktop());
    desk.folder(QStringLiteral("Fold"));
    const QString fold = desk.path(QStringLiteral("Fold"));
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()), url(fold) }));
    ASSERT_TRUE(QDir(fold).removeRecursively());
    ASSERT_TRUE(waitFor(isRescan));
    reports.clear();
    desk.folder(QStringLiteral("Fold"));
    ASSERT_TRUE(waitFor(isRescan));
    desk.file(QStringLiteral("Fold/new.txt"));
    EXPECT_TRUE(waitFor(mentions(fold + QStringLiteral("/new.txt"))));
}

TEST_F(DesktopWatcherTest, FolderThatAppearsLaterIsWatched)
{
    const QString later = desktop() + QStringLiteral("/Brimcove/Later");
    auto watcher = makeWatcher({ .latency = 500ms, .retry = 100ms });
    ASSERT_TRUE(watcher->watch({ url(desktop()), url(later) }));
    EXPECT_EQ(watcher->watched().size(), 2);
    runFor(300ms);
    ASSERT_TRUE(reports.empty());

    // Its parent is missing too, so it is found by looking again.
    TreeBuilder(desktop()).folder(QStringLiteral("Brimcove/Later"));
    ASSERT_TRUE(waitFor(isRescan));
    TreeBuilder(later).file(QStringLiteral("inside.txt"));
    EXPECT_TRUE(waitFor(mentions(later + QStringLiteral("/inside.txt"))));
}

TEST_F(DesktopWatcherTest, NewListReplacesTheOld)
{
    const TreeBuilder desk(desktop());
    desk.build(QStringLiteral("A/\nB/"));
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desk.path(QStringLiteral("A"))) }));
    ASSERT_TRUE(watcher->watch({ url(desk.path(QStringLiteral("B"))) }));
    EXPECT_EQ(watcher->watched(), QList<QUrl> { url(desk.path(QStringLiteral("B"))) });
    desk.file(QStringLiteral("A/old.txt"));
    desk.file(QStringLiteral("B/new.txt"));
    ASSERT_TRUE(waitFor(mentions(desk.path(QStringLiteral("B/new.txt")))));
    runFor(700ms);
    for (const Report& r : reports)
        EXPECT_FALSE(r.paths.contains(desk.path(QStringLiteral("A/old.txt"))));
}

TEST_F(DesktopWatcherTest, RefusesWhatItCannotWatch)
{
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()) }));
    EXPECT_FALSE(watcher->watch({ url(desktop()), QUrl(QStringLiteral("file://server/share")) }));
    EXPECT_TRUE(watcher->watched().isEmpty());
}

TEST_F(DesktopWatcherTest, VolumeChangesAskForARescan)
{
    auto watcher = makeWatcher();
    watcher->volumesChanged();
    ASSERT_TRUE(waitFor(isRescan));
    EXPECT_TRUE(reports[0].paths.isEmpty());
}

TEST_F(DesktopWatcherTest, MountingSomethingAsksForARescan)
{
    // A mount namespace of this test process alone keeps the mount away from everyone else.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "mounting needs a private mount namespace";
    const QString point = path(QStringLiteral("volume"));
    QDir().mkpath(point);
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()) }));
    ASSERT_EQ(mount("brimcove-test", QFile::encodeName(point).constData(), "tmpfs", 0, nullptr), 0);
    const bool mounted = waitFor(isRescan);
    reports.clear();
    umount(QFile::encodeName(point).constData());
    ASSERT_TRUE(mounted);
    EXPECT_TRUE(waitFor(isRescan)) << "unmounting too";
}

} // namespace

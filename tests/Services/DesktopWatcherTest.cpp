/*
 * Runs a folder watcher against real files in a temporary home while its timers follow a fake
 * clock. A typical test builds a watcher whose callback appends to `reports`, changes the disk,
 * lets the event loop read the kernel's events, then advances the clock so that the batch comes
 * due. Reading must come before advancing, because the latency counts from the moment an event is
 * read. Tests with several phases clear `reports` between them, since the helpers search
 * everything collected so far.
 */
#include "Services/DesktopWatcher.h"
#include "Base/FileOps.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeScheduler.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// The kernel's events arrive through the event loop; batches and retries wait on a fake clock.
class DesktopWatcherTest : public TempHome
{
protected:
    std::unique_ptr<DesktopWatcher> makeWatcher(WatchTiming timing = {})
    {
        // The callback and the scheduler use members of the fixture; these outlive the watcher
        // because each test holds it in a local variable.
        return std::make_unique<DesktopWatcher>(
            [this](const QStringList& paths, bool rescan) {
                reports.push_back({ paths, rescan });
            },
            clock.scheduler(), timing);
    }
    // Reads the events the kernel already holds, without moving the clock.
    static void drain()
    {
        // Handling one event may post another, which a single pass can leave behind.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Reads what is there, then lets one batch interval pass on the clock.
    void deliver()
    {
        drain();
        // Equal to the default latency, which the first test pins down to the millisecond. A
        // watcher with a longer latency would still be silent after this.
        clock.advance(500ms);
    }
    // For what the kernel reports on its own time (mounts): reads and delivers until it came.
    bool waitFor(const std::function<bool(const Report&)>& wanted)
    {
        // Every poll also moves the fake clock by 500 ms. Old reports count too, so clear
        // `reports` before waiting for a second one of the same kind.
        return runUntil([&] {
            deliver();
            return std::any_of(reports.begin(), reports.end(), wanted);
        });
    }
    // Compares whole paths: a report of a folder does not count as a mention of a file inside it.
    static std::function<bool(const Report&)> mentions(const QString& path)
    {
        return [path](const Report& r) { return r.paths.contains(path); };
    }
    static bool isRescan(const Report& r) { return r.rescan; }
    bool anyMentions(const QString& path) const { return std::any_of(reports.begin(), reports.end(), mentions(path)); }
    bool anyRescan() const { return std::any_of(reports.begin(), reports.end(), isRescan); }

    FakeScheduler clock;
    std::vector<Report> reports;
};

TEST_F(DesktopWatcherTest, OneSavedFileGivesOneReportAfterTheLatency)
{
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()) }));
    EXPECT_EQ(watcher->watched(), QList<QUrl> { url(desktop()) });
    TreeBuilder(desktop()).file(QStringLiteral("note.txt"), "saved");
    drain();
    // One millisecond short of the latency. The next step makes 499 + 1 = 500 ms and the batch is
    // due.
    clock.advance(499ms);
    EXPECT_TRUE(reports.empty());
    clock.advance(1ms);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].rescan);
    EXPECT_EQ(reports[0].paths, QStringList { desktop() + QStringLiteral("/note.txt") });
    // Creating and writing a file can raise several kernel events; neither another interval nor
    // ten more seconds may turn them into a second report.
    deliver();
    clock.advance(10s);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(DesktopWatcherTest, ABurstArrivesAsOneBatch)
{
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()) }));
    const TreeBuilder desk(desktop());
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i)
        desk.file(QStringLiteral("file %1.txt").arg(i));
    deliver();
    ASSERT_EQ(reports.size(), 1u);
    // Either answer is accepted: a rescan when single events could not be kept, or all 5000 paths.
    // The set drops duplicates, so a path listed twice cannot make up for a missing one.
    EXPECT_TRUE(reports[0].rescan || QSet<QString>(reports[0].paths.begin(), reports[0].paths.end()).size() == count);
    deliver();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(DesktopWatcherTest, FoldersBehindSymbolicLinksReportTheirRealPaths)
{
    const TreeBuilder top(root());
    top.folder(QStringLiteral("real/Desktop"));
    const QString real = path(QStringLiteral("real/Desktop"));
    const QString linked = path(QStringLiteral("Linked"));
    ASSERT_TRUE(QFile::link(real, linked));
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(linked) }));
    EXPECT_EQ(watcher->watched(), QList<QUrl> { url(linked) });
    top.file(QStringLiteral("real/Desktop/new.txt"));
    deliver();
    ASSERT_EQ(reports.size(), 1u);
    // Only the reports carry the resolved path; watched() above still gives back the link as it
    // was asked for.
    EXPECT_EQ(reports[0].paths, QStringList { real + QStringLiteral("/new.txt") });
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
    deliver();
    ASSERT_TRUE(anyRescan());
    // A kernel watch follows the folder itself and not its name, so one left in place would still
    // see this file.
    desk.file(QStringLiteral("Away/moved.txt"));
    deliver();
    EXPECT_FALSE(anyMentions(away + QStringLiteral("/moved.txt"))) << "the moved folder is no longer watched";

    // Without this, the rescan from the move away would satisfy the check for the return.
    reports.clear();
    ASSERT_EQ(FileOps::exclusiveRename(away, portal), 0);
    deliver();
    ASSERT_TRUE(anyRescan()) << "the folder's return asks for a rescan";
    desk.file(QStringLiteral("Portal/back.txt"));
    deliver();
    EXPECT_TRUE(anyMentions(portal + QStringLiteral("/back.txt")));
}

TEST_F(DesktopWatcherTest, VanishedFolderIsRescannedAndWatchedWhenItReturns)
{
    const TreeBuilder desk(desktop());
    desk.folder(QStringLiteral("Fold"));
    const QString fold = desk.path(QStringLiteral("Fold"));
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()), url(fold) }));
    ASSERT_TRUE(QDir(fold).removeRecursively());
    deliver();
    ASSERT_TRUE(anyRescan());
    reports.clear();
    desk.folder(QStringLiteral("Fold"));
    deliver();
    // Files put into the new folder before a watch is on it raise no event there, so its return
    // has to ask for a rescan.
    ASSERT_TRUE(anyRescan());
    desk.file(QStringLiteral("Fold/new.txt"));
    deliver();
    EXPECT_TRUE(anyMentions(fold + QStringLiteral("/new.txt")));
}

TEST_F(DesktopWatcherTest, FolderThatAppearsLaterIsFoundAtTheNextRetry)
{
    const QString later = desktop() + QStringLiteral("/Brimcove/Later");
    auto watcher = makeWatcher({ .latency = 500ms, .retry = 3s });
    // A folder that does not exist yet is no failure: watch() succeeds and the folder counts as
    // watched.
    ASSERT_TRUE(watcher->watch({ url(desktop()), url(later) }));
    EXPECT_EQ(watcher->watched().size(), 2);
    // Long enough for three retries, at 3, 6 and 9 s, none of which may report anything while the
    // folder is missing.
    clock.advance(10s);
    ASSERT_TRUE(reports.empty());

    // Its parent is missing too, so only looking again finds it.
    TreeBuilder(desktop()).folder(QStringLiteral("Brimcove/Later"));
    drain();
    reports.clear();
    // A whole retry interval, so a retry falls due however far the current one had run; deliver()
    // then gives its report the 500 ms of latency.
    clock.advance(3s);
    deliver();
    ASSERT_TRUE(anyRescan());
    TreeBuilder(later).file(QStringLiteral("inside.txt"));
    deliver();
    EXPECT_TRUE(anyMentions(later + QStringLiteral("/inside.txt")));
}

TEST_F(DesktopWatcherTest, NewListReplacesTheOldAndKeepsWhatStays)
{
    const TreeBuilder desk(desktop());
    desk.build(QStringLiteral("A/\nB/"));
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher->watch({ url(desktop()), url(desk.path(QStringLiteral("A"))) }));
    // An event that arrived before the list changed is still reported.
    desk.file(QStringLiteral("early.txt"));
    // Read but not delivered, so early.txt sits in an unfinished batch while the list is replaced.
    drain();
    ASSERT_TRUE(watcher->watch({ url(desktop()), url(desk.path(QStringLiteral("B"))) }));
    EXPECT_EQ(watcher->watched(), QList<QUrl>({ url(desktop()), url(desk.path(QStringLiteral("B"))) }));
    desk.file(QStringLiteral("A/old.txt"));
    desk.file(QStringLiteral("B/new.txt"));
    deliver();
    EXPECT_TRUE(anyMentions(desk.path(QStringLiteral("early.txt"))));
    EXPECT_TRUE(anyMentions(desk.path(QStringLiteral("B/new.txt"))));
    // The desktop is still watched, but that covers only its direct entries, not files inside A.
    EXPECT_FALSE(anyMentions(desk.path(QStringLiteral("A/old.txt"))));
}

TEST_F(DesktopWatcherTest, AFolderItCannotWatchLeavesTheOthersWatched)
{
    auto watcher = makeWatcher();
    // A file URL with a host names no local folder. The call returns false and leaves that entry
    // out of watched(), unlike a local folder that is merely missing, which stays listed.
    EXPECT_FALSE(watcher->watch({ url(desktop()), QUrl(QStringLiteral("file://server/share")) }));
    EXPECT_EQ(watcher->watched(), QList<QUrl> { url(desktop()) });
    TreeBuilder(desktop()).file(QStringLiteral("still.txt"));
    deliver();
    EXPECT_TRUE(anyMentions(desktop() + QStringLiteral("/still.txt")));
}

TEST_F(DesktopWatcherTest, VolumeChangesAskForARescan)
{
    auto watcher = makeWatcher();
    // Nothing is watched and no kernel event is involved, so there is nothing to drain: the call
    // alone starts a batch, which carries no paths.
    watcher->volumesChanged();
    clock.advance(500ms);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].rescan);
    EXPECT_TRUE(reports[0].paths.isEmpty());
}

// The new namespace begins as a copy whose mounts may still be shared with the original, so
// everything from the root down is made private first; otherwise the mount would spread back.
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
    // Kept instead of asserted at once: a failed assertion would leave the test before the unmount
    // and keep the mount inside the temporary home.
    const bool mounted = waitFor(isRescan);
    reports.clear();
    umount(QFile::encodeName(point).constData());
    ASSERT_TRUE(mounted);
    EXPECT_TRUE(waitFor(isRescan)) << "unmounting too";
}

} // namespace

/*
 * Checks when automatic tidying moves a file off the Desktop, when it leaves one alone and when it
 * switches itself off. A test makes real files, reports them by hand through changed(), and moves
 * a fake clock past the quiet interval of 10.5 seconds. The model's rename attempts are recorded
 * by name, failed ones too, which shows whether a file was tried again. The sweep tests at the end
 * reuse the helpers but report nothing, so there the clock alone sets off the work.
 */
#include "ModelFixture.h"

#include "Services/DesktopWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace
{

using namespace std::chrono_literals;

// Automatic tidying on a fake clock. The clock starts a minute before the real time, so that
// files made by the test count as added after automatic tidying was switched on.
class AppModelAutoTidyTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The clock is replaced before a test calls makeModel(), so the model is built on this
        // one.
        clock = FakeScheduler(QDateTime::currentDateTimeUtc().addSecs(-60));
    }

    TreeBuilder desk() const { return TreeBuilder(desktop()); }
    QString onDesktop(const QString& name) const { return desktop() + QLatin1Char('/') + name; }
    // Both halves are needed: a file that vanished or was merely copied does not count as tidied.
    // The name must be unchanged too, so a file renamed on arrival would not count.
    bool tidied(const QString& name, const QString& fold = QStringLiteral("Documents")) const
    {
        return !QFileInfo::exists(onDesktop(name)) && QFileInfo::exists(foldPath(fold) + QLatin1Char('/') + name);
    }
    // The watcher reports one batch of changes on the Desktop.
    void changed(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths.append(onDesktop(name));
        watcher.onChange(paths, false);
    }
    // Appending four bytes changes the size, so the change shows even if both writes carry the
    // same date. The file is closed on return, so a following changed() finds the new size on
    // disk.
    void grow(const QString& name)
    {
        QFile file(onDesktop(name));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more");
    }
    // Files already on the Desktop at this point go into the baseline and are left alone, so a
    // test makes the files it wants tidied after this call.
    AppModel& switchedOn()
    {
        makeModel();
        model->setContinuousTidy(true);
        EXPECT_TRUE(model->settings().continuousTidy());
        return *model;
    }
};

TEST_F(AppModelAutoTidyTest, ANewFileMovesOnceItStayedUnchangedForTheQuietInterval)
{
    tree().folder(QStringLiteral("Desktop/Brimcove/Documents"));
    switchedOn();
    desk().file(QStringLiteral("report.pdf"), "draft");
    changed({ QStringLiteral("report.pdf") });
    EXPECT_FALSE(tidied(QStringLiteral("report.pdf"))); // first seen: it waits for the recheck

    // This stops one millisecond short of the 10.5 second wait, so the next 1 ms step pins down
    // the exact moment of the move.
    clock.advance(10'499ms);
    EXPECT_FALSE(tidied(QStringLiteral("report.pdf")));
    // Taken right before the last millisecond, so the rise in the count belongs to the move and
    // not to the first report.
    const int before = changes;
    clock.advance(1ms);
    EXPECT_TRUE(tidied(QStringLiteral("report.pdf")));
    EXPECT_GT(changes, before);
    ASSERT_EQ(model->items().value(QStringLiteral("Documents")).size(), 1) << "shown before the watch reports it";
    EXPECT_EQ(model->items().value(QStringLiteral("Documents")).first().name, QStringLiteral("report.pdf"));
    EXPECT_EQ(model->undoableCount(), 1);
    EXPECT_EQ(model->tidyNote(), std::nullopt);

    // Nothing is left waiting: no further recheck moves anything.
    const int renames = int(renameSources.size());
    // Thirty seconds is nearly three more quiet intervals, enough for a leftover recheck to show
    // up as another rename.
    clock.advance(30s);
    EXPECT_EQ(renameSources.size(), renames);
}

TEST_F(AppModelAutoTidyTest, ADesktopBehindASymbolicLinkIsTidiedFromTheWatchersOwnReports)
{
    // The Desktop is a link to a folder elsewhere; the real inotify watcher reports on the clock.
    ASSERT_TRUE(QDir(desktop()).removeRecursively());
    tree().folder(QStringLiteral("Elsewhere/Desk"));
    ASSERT_TRUE(QFile::link(home() + QStringLiteral("/Elsewhere/Desk"), desktop()));
    makeWatcher = [this](DesktopWatcherPort::OnChange onChange) {
        // Both callbacks of the port share ownership of the watcher, so it lives as long as either
        // of them. It batches on the fake scheduler, which lets the test decide when a batch is
        // delivered.
        auto service = std::make_shared<DesktopWatcher>(std::move(onChange), clock.scheduler());
        return DesktopWatcherPort { [service](const QList<QUrl>& folders) { return service->watch(folders); },
            [service] { return service->watched(); } };
    };
    switchedOn();
    EXPECT_TRUE(model->problems().isEmpty()) << qPrintable(model->problems().join(u'\n'));

    desk().file(QStringLiteral("report.pdf"), "final");
    // inotify events come in through the real event loop, not the fake clock, so they have to be
    // picked up before the clock moves.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    clock.advance(500ms); // the watcher's batch: the pass sees the file and waits
    EXPECT_FALSE(tidied(QStringLiteral("report.pdf")));
    // The quiet interval counts from the batch and not from the write: 0.5 s for the batch plus
    // 10.5 s of waiting makes 11 s in all.
    clock.advance(10500ms);
    EXPECT_TRUE(tidied(QStringLiteral("report.pdf")));
}

TEST_F(AppModelAutoTidyTest, AFileStillBeingWrittenWaitsUntilItSettles)
{
    switchedOn();
    desk().file(QStringLiteral("notes.txt"), "a");
    changed({ QStringLiteral("notes.txt") });
    clock.advance(5s);
    grow(QStringLiteral("notes.txt"));
    changed({ QStringLiteral("notes.txt") }); // a new size: the wait starts over

    clock.advance(5500ms); // when the first recheck would have run
    EXPECT_FALSE(tidied(QStringLiteral("notes.txt")));
    // The clock now stands at 15.5 s, which is 10.5 s after the change reported at 5 s.
    clock.advance(5s);
    EXPECT_TRUE(tidied(QStringLiteral("notes.txt")));
}

TEST_F(AppModelAutoTidyTest, FilesOnTheDesktopBeforeSwitchingOnStayEvenWhenTheyChange)
{
    desk().file(QStringLiteral("old.pdf"), "x");
    switchedOn();
    EXPECT_TRUE(model->settings().continuousBaseline().contains(QStringLiteral("old.pdf")));

    // The larger size does not make the file count as new, since its name stays in the baseline.
    grow(QStringLiteral("old.pdf"));
    desk().file(QStringLiteral("new.pdf"), "y");
    changed({ QStringLiteral("old.pdf"), QStringLiteral("new.pdf") });
    clock.advance(11s);
    // By now new.pdf has moved. The second interval gives old.pdf another full chance to be moved
    // wrongly.
    clock.advance(11s);
    EXPECT_FALSE(tidied(QStringLiteral("old.pdf")));
    EXPECT_TRUE(tidied(QStringLiteral("new.pdf")));
}

TEST_F(AppModelAutoTidyTest, ASkippedFileIsRetriedOnlyAfterItsSizeOrDateChanges)
{
    switchedOn();
    // Renaming this name fails with EIO until the entry is cleared, while the attempt is still
    // recorded in renameSources.
    renameErrors.insert(QStringLiteral("stuck.pdf"), EIO);
    desk().file(QStringLiteral("stuck.pdf"), "x");
    changed({ QStringLiteral("stuck.pdf") });
    clock.advance(10500ms);
    EXPECT_EQ(renameSources.count(QStringLiteral("stuck.pdf")), 1);
    ASSERT_TRUE(model->tidyNote());
    EXPECT_TRUE(model->tidyNote()->startsWith(QStringLiteral("Problems while tidying automatically:\nstuck.pdf: ")))
        << qPrintable(*model->tidyNote());

    // Unchanged: further events try nothing and leave no recheck behind (only the hourly check).
    changed({ QStringLiteral("stuck.pdf") });
    clock.advance(11s);
    changed({ QStringLiteral("stuck.pdf") });
    // A recheck for the stuck file would make this 2.
    EXPECT_EQ(clock.pending(), 1);
    EXPECT_EQ(renameSources.count(QStringLiteral("stuck.pdf")), 1);

    grow(QStringLiteral("stuck.pdf"));
    // Lifting the error is not what brings the retry: the file is tried again because grow()
    // changed its size. The count then reaches 2, one failed attempt and one that worked, and the
    // pass without problems clears the note.
    renameErrors.clear();
    changed({ QStringLiteral("stuck.pdf") });
    clock.advance(10500ms);
    EXPECT_EQ(renameSources.count(QStringLiteral("stuck.pdf")), 2);
    EXPECT_TRUE(tidied(QStringLiteral("stuck.pdf")));
    EXPECT_EQ(model->tidyNote(), std::nullopt);
}

TEST_F(AppModelAutoTidyTest, ChangesOutsideTheDesktopOrOfTheRootsOnlyRefresh)
{
    switchedOn();
    // The file is new and would qualify for tidying, but neither report below names it, so no wait
    // begins for it.
    desk().file(QStringLiteral("report.pdf"), "x");
    const int before = changes;
    watcher.onChange({}, true); // a rescan: refresh only
    watcher.onChange({ foldPath(QStringLiteral("Documents")) + QStringLiteral("/a.txt") }, false);
    // The two reports together raise the count by one, not two.
    EXPECT_EQ(changes, before + 1);
    clock.advance(11s);
    EXPECT_FALSE(tidied(QStringLiteral("report.pdf")));
}

TEST_F(AppModelAutoTidyTest, SwitchingOnFailsWhenTheDesktopCannotBeListedAndAFailingPassSwitchesOff)
{
    makeModel();
    // Switching on needs a listing of the Desktop to store as the baseline. With the listing
    // refused the setting stays off, and the reason goes into problems().
    refuse(desktop(), EACCES);
    model->setContinuousTidy(true);
    EXPECT_FALSE(model->settings().continuousTidy());
    ASSERT_EQ(model->problems().size(), 1);
    EXPECT_TRUE(model->problems().last().startsWith(
        QStringLiteral("Automatic tidying was not turned on because the Desktop could not be listed: ")));

    refusals.clear();
    model->setContinuousTidy(true);
    EXPECT_TRUE(model->settings().continuousTidy());
    EXPECT_TRUE(model->problems().isEmpty());

    // The folds root becomes a file: planning fails and automatic tidying switches off.
    QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively();
    // A plain file now holds the name of the folds root, so no fold can be made under it.
    desk().file(QStringLiteral("Brimcove"));
    desk().file(QStringLiteral("report.pdf"));
    changed({ QStringLiteral("report.pdf") });
    // No clock step is needed: the report itself starts a pass, and its failure switches tidying
    // off before changed() returns.
    EXPECT_FALSE(model->settings().continuousTidy());
    ASSERT_FALSE(model->problems().isEmpty());
    EXPECT_TRUE(model->problems().last().startsWith(QStringLiteral("Automatic tidying was turned off: ")));
    EXPECT_EQ(clock.pending(), 1); // no recheck
}

TEST_F(AppModelAutoTidyTest, UndoingAnAutomaticBatchSwitchesAutomaticTidyingOff)
{
    switchedOn();
    desk().file(QStringLiteral("a.pdf"), "a");
    changed({ QStringLiteral("a.pdf") });
    clock.advance(10500ms);
    ASSERT_TRUE(tidied(QStringLiteral("a.pdf")));
    const auto batch = model->undoableBatchID();
    ASSERT_TRUE(batch);

    // A batch ID that does not match the latest batch is refused and moves nothing. This has to
    // come before the real undo, which leaves no batch to be stale against.
    const auto stale = model->undoLastMove(QUuid::createUuid());
    ASSERT_TRUE(stale);
    EXPECT_EQ(*stale, UndoOutcome::stale());
    EXPECT_TRUE(tidied(QStringLiteral("a.pdf")));

    const auto undone = model->undoLastMove(batch);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->title, QStringLiteral("Restored 1 Item"));
    EXPECT_EQ(undone->detail,
        QStringLiteral(
            "Automatic tidying was turned off. When you turn it back on, it only moves files added after that."));
    EXPECT_FALSE(model->settings().continuousTidy());
    EXPECT_TRUE(QFileInfo::exists(onDesktop(QStringLiteral("a.pdf"))));
    EXPECT_EQ(model->undoableCount(), 0);

    // Without an ID there is no batch to match, so an empty history gives its own outcome instead
    // of the stale one.
    const auto nothing = model->undoLastMove();
    ASSERT_TRUE(nothing);
    EXPECT_EQ(*nothing, (UndoOutcome { QStringLiteral("Nothing to Restore"), std::nullopt }));
}

// The sweep measures age from the file's own dates, which the test cannot set back (the status
// change time), so this clock runs forty days ahead of the real one.
class AppModelSweepTest : public AppModelAutoTidyTest
{
protected:
    // Calls the base fixture directly, because the parent's SetUp would only set a clock that is
    // replaced here. Forty days ahead puts a file made now well past the 30 days the first test
    // asks for.
    void SetUp() override
    {
        ModelFixture::SetUp();
        clock = FakeScheduler(QDateTime::currentDateTimeUtc().addDays(40));
    }
};

TEST_F(AppModelSweepTest, TheSweepRunsAtMostOnceADayAndLeavesFilesWithTheKeepTag)
{
    desk().file(QStringLiteral("old.txt"), "x").file(QStringLiteral("kept.txt"), "y");
    desk().xattr(QStringLiteral("kept.txt"), "user.xdg.tags", "Keep");
    // Both files are there before tidying is switched on, so they belong to the baseline. Ordinary
    // tidying would leave them, and a move can come only from the sweep.
    makeModel();
    model->updateTidyRules([](TidyRules& rules) {
        rules.sweep.enabled = true;
        rules.sweep.days = 30;
    });
    model->setContinuousTidy(true);
    const QDateTime switchedOnAt = clock.now();
    // Switching on counts as a sweep at that moment, which puts the first real one 24 hours later.
    EXPECT_EQ(model->settings().lastSweep(), switchedOnAt);

    clock.advance(0ms); // the check at start: a sweep is not due for a day
    clock.advance(23h);
    EXPECT_TRUE(QFileInfo::exists(onDesktop(QStringLiteral("old.txt"))));
    clock.advance(1h);
    EXPECT_TRUE(tidied(QStringLiteral("old.txt"), QStringLiteral("Archive")));
    EXPECT_TRUE(QFileInfo::exists(onDesktop(QStringLiteral("kept.txt"))));
    // The date moves on to the time of the sweep itself: 23 h + 1 h = 86400 s after switching on.
    EXPECT_EQ(model->settings().lastSweep(), switchedOnAt.addSecs(86400));

    // Made in real time but judged by a clock over forty days ahead, this file is old enough at
    // once. It still waits for the next daily sweep, and no change is reported that could tidy it
    // sooner.
    desk().file(QStringLiteral("later.txt"), "z");
    clock.advance(23h);
    EXPECT_TRUE(QFileInfo::exists(onDesktop(QStringLiteral("later.txt"))));
    clock.advance(1h);
    EXPECT_TRUE(tidied(QStringLiteral("later.txt"), QStringLiteral("Archive")));
    EXPECT_TRUE(QFileInfo::exists(onDesktop(QStringLiteral("kept.txt"))));

    // Off, the sweep never runs.
    desk().file(QStringLiteral("last.txt"), "w");
    model->setContinuousTidy(false);
    // Two days would have held two sweeps.
    clock.advance(48h);
    EXPECT_TRUE(QFileInfo::exists(onDesktop(QStringLiteral("last.txt"))));
}

TEST_F(AppModelSweepTest, ASweepThatCouldNotMoveAFileTriesAgainADayLater)
{
    desk().file(QStringLiteral("old.txt"), "x");
    renameErrors.insert(QStringLiteral("old.txt"), EIO);
    makeModel();
    model->setContinuousTidy(true);
    // The number of days is left at its default here, and a file that looks forty days old is past
    // it.
    model->updateTidyRules([](TidyRules& rules) { rules.sweep.enabled = true; });
    clock.advance(24h);
    ASSERT_TRUE(model->tidyNote());
    EXPECT_TRUE(model->tidyNote()->startsWith(QStringLiteral("Problems while archiving old files:\nold.txt: ")));
    EXPECT_EQ(renameSources.count(QStringLiteral("old.txt")), 1);
    // The failed sweep still uses up the day: the hourly checks up to 47 h try nothing, and the
    // second attempt comes at 48 h.
    clock.advance(23h);
    EXPECT_EQ(renameSources.count(QStringLiteral("old.txt")), 1);
    clock.advance(1h);
    EXPECT_EQ(renameSources.count(QStringLiteral("old.txt")), 2);
    // A file that cannot be moved leaves tidying on, unlike a pass that cannot be planned.
    EXPECT_TRUE(model->settings().continuousTidy());
}

} // namespace

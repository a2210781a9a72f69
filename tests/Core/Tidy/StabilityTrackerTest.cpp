/*
 * Drives the stability tracker, the undo and note texts, the undoable check and the daily sweep
 * check with fixed inputs, without touching the disk. Time is passed into each of these calls that
 * needs it, so the tests never sleep. The tracker remembers the last change it saw per file, which
 * makes the order of the looks part of each case. The text tests build their move reports through
 * one helper and compare whole strings, so a changed word or line break in a message shows up
 * here.
 */
#include "Tidy/StabilityTracker.h"
#include "Tidy/SkippedList.h"
#include "Tidy/TidyNotes.h"
#include "Tidy/UndoOutcome.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// `saved` lies 30 s before `start`, longer than the 10 s interval, and a first look is still
// expected to be unstable. The wait therefore counts from when the tracker first saw the file, not
// from its modification date.
const QDateTime start(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
const QDateTime saved = start.addSecs(-30);
const QUrl report = QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/report.pdf"));
const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/photo.jpg"));

// One look at a file at a time on the injected clock (ms after `start`).
struct Look {
    // May be negative, which stands for a clock set back after the first look.
    qint64 at;
    QUrl url;
    std::int64_t size;
    QDateTime modified;
    bool stable;
};

TEST(StabilityTrackerTest, AFileIsStableOnceUnchangedForTheQuietInterval)
{
    // In the size case the change from 10 to 20 comes at 5,000 ms. At 10,000 ms only 5 s have
    // passed since then, so the file is not stable, and at 15,000 ms the full 10 s have. The bound
    // is inclusive: 9,999 ms is too early and 10,000 ms is enough.
    const struct {
        const char* name;
        std::vector<Look> looks;
    } cases[] = {
        { "first sight is never stable; 10 s later it is",
            { { 0, report, 10, saved, false }, { 9'999, report, 10, saved, false }, { 10'000, report, 10, saved, true },
                { 10'500, report, 10, saved, true } } },
        { "a size change starts the wait over",
            { { 0, report, 10, saved, false }, { 5'000, report, 20, saved, false },
                { 10'000, report, 20, saved, false }, { 15'000, report, 20, saved, true } } },
        { "a newer modification date starts the wait over",
            { { 0, report, 10, saved, false }, { 10'000, report, 10, saved.addSecs(1), false },
                { 20'000, report, 10, saved.addSecs(1), true } } },
        { "files wait independently",
            { { 0, report, 10, saved, false }, { 6'000, photo, 5, saved, false }, { 10'000, report, 10, saved, true },
                { 10'000, photo, 5, saved, false }, { 16'000, photo, 5, saved, true } } },
        { "a clock that went back is not stable",
            { { 0, report, 10, saved, false }, { -1'000, report, 10, saved, false } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tracker for each case, because `isStable` records what it is told and a sighting
        // left over from the case before would shift the waits.
        StabilityTracker tracker;
        EXPECT_EQ(tracker.quietInterval, 10.0);
        for (const Look& look : c.looks)
            EXPECT_EQ(tracker.isStable(look.url, look.size, look.modified, start.addMSecs(look.at)), look.stable)
                << look.url.fileName().toStdString() << " at " << look.at;
    }
}

TEST(StabilityTrackerTest, PruningKeepsOnlyTheGivenFilesAndAPlanWorksOnACopy)
{
    StabilityTracker tracker;
    // The results are ignored here; the calls are made to record one sighting per file.
    tracker.isStable(report, 10, saved, start);
    tracker.isStable(photo, 5, saved, start);

    StabilityTracker pass = tracker; // a pass that fails leaves the model's tracker as it was
    // The copy sees a new size of 11 while the original must still hold 10, so copying a tracker
    // must not share later changes.
    pass.isStable(report, 11, saved, start.addSecs(20));
    EXPECT_EQ(tracker.sightings.value(report).size, 10);

    tracker.prune({ report });
    EXPECT_EQ(tracker.sightings.keys(), QList<QUrl> { report });
    // Pruned files start over when they come back.
    EXPECT_FALSE(tracker.isStable(photo, 5, saved, start.addSecs(60)));
    // The sighting of the report from `start` survived the pruning, so 60 s later it is stable at
    // the first look. The photo, unchanged as well, had to begin again.
    EXPECT_TRUE(tracker.isStable(report, 10, saved, start.addSecs(60)));
}

// Builds a report with `moved` made-up items and the given skipped ones. It gets a batch ID even
// when `moved` is 0, which the undoable checks below rely on.
MoveReport reportOf(int moved, QList<MoveReport::Skipped> skipped)
{
    MoveReport r;
    for (int i = 0; i < moved; ++i)
        r.moved.append({ QUrl::fromLocalFile(QStringLiteral("/d/f%1").arg(i)),
            QUrl::fromLocalFile(QStringLiteral("/d/Fold/f%1").arg(i)) });
    r.skipped = std::move(skipped);
    r.batchID = QUuid::createUuid();
    return r;
}

TEST(StabilityTrackerTest, UndoOutcomesAndTidyNotes)
{
    // The second reason holds two sentences, so the tests show that a reason is carried over
    // whole. Skipped files are expected one per line in list order, each as file name, colon and
    // reason.
    const QList<MoveReport::Skipped> two { { report, QStringLiteral("It is in use.") },
        { photo, QStringLiteral("A file with that name exists. It was left where it is.") } };
    const QString list = QStringLiteral(
        "report.pdf: It is in use.\nphoto.jpg: A file with that name exists. It was left where it is.");
    const QString off = QStringLiteral(
        "Automatic tidying was turned off. When you turn it back on, it only moves files added after that.");
    // The title depends on the number of items moved, and on whether anything was skipped when
    // that number is 0. The detail joins the problem list and the notice about automatic tidying
    // with a blank line, and is absent when there is neither.
    const struct {
        const char* name;
        MoveReport report;
        bool turnedOff;
        UndoOutcome expected;
    } cases[] = {
        { "one item", reportOf(1, {}), false, { "Restored 1 Item", std::nullopt } },
        { "many items", reportOf(12, {}), false, { "Restored 12 Items", std::nullopt } },
        { "nothing", reportOf(0, {}), false, { "Nothing to Restore", std::nullopt } },
        { "everything skipped", reportOf(0, two), false, { "Nothing Was Restored", "Problems:\n" + list } },
        { "some skipped, automatic tidying off", reportOf(2, two), true,
            { "Restored 2 Items", "Problems:\n" + list + "\n\n" + off } },
        { "automatic tidying off", reportOf(1, {}), true, { "Restored 1 Item", off } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UndoOutcome::of(c.report, c.turnedOff), c.expected) << c.name;

    EXPECT_EQ(UndoOutcome::stale().detail,
        QStringLiteral(
            "A later move replaced this one as the last move. Choose Undo Last Move from the Brimcove menu to "
            "undo that one instead."));

    const MoveReport some = reportOf(2, two);
    EXPECT_EQ(skippedList(some), list);
    EXPECT_EQ(skippedList(reportOf(3, {})), QString());
    EXPECT_EQ(TidyNotes::afterPass(some), QStringLiteral("Problems while tidying automatically:\n") + list);
    EXPECT_EQ(TidyNotes::afterSweep(some), QStringLiteral("Problems while archiving old files:\n") + list);
    // Without skipped files there is no note at all, rather than a heading with an empty list
    // under it.
    EXPECT_EQ(TidyNotes::afterPass(reportOf(3, {})), std::nullopt);
    EXPECT_EQ(TidyNotes::turnedOff(QStringLiteral("The journal could not be written.")),
        QStringLiteral("Automatic tidying was turned off: The journal could not be written."));
    EXPECT_EQ(TidyNotes::notTurnedOn(QStringLiteral("No access.")),
        QStringLiteral("Automatic tidying was not turned on because the Desktop could not be listed: No access."));
    EXPECT_EQ(TidyNotes::sweepFailed(QStringLiteral("No access.")),
        QStringLiteral("Old files were not archived: No access."));

    // Undoable only as the mover's last batch, with something moved.
    EXPECT_TRUE(isUndoable(some, some.batchID));
    EXPECT_FALSE(isUndoable(some, QUuid::createUuid()));
    EXPECT_FALSE(isUndoable(some, std::nullopt));
    // The ID matches here, so it is the lack of moved items that rules the undo out.
    const MoveReport empty = reportOf(0, two);
    EXPECT_FALSE(isUndoable(empty, empty.batchID));
    // Both IDs are absent, and two empty optionals compare equal. A bare comparison would call
    // this report undoable, so the absent ID has to be ruled out as well.
    MoveReport unjournalled = reportOf(1, {});
    unjournalled.batchID.reset();
    EXPECT_FALSE(isUndoable(unjournalled, std::nullopt));
}

TEST(StabilityTrackerTest, TheSweepIsDueADayAfterTheLastOne)
{
    // A day is 86,400 s and the bound is inclusive: exactly that long ago is due, while 86,399,999
    // ms, one millisecond less, is not. With no last sweep on record it is due at once.
    const struct {
        std::optional<QDateTime> last;
        bool due;
    } cases[] = {
        { std::nullopt, true }, { start.addSecs(-86400), true }, { start.addMSecs(-86'399'999), false },
        { start.addSecs(-3600), false }, { start.addSecs(3600), false }, // a last sweep in the future waits
    };
    for (const auto& c : cases)
        EXPECT_EQ(TidyNotes::isSweepDue(c.last, start), c.due) << (c.last ? c.last->toString().toStdString() : "never");
}

} // namespace

/*
 * These tests run whole batches of planned moves through `execute` on a real folder tree and
 * compare the report, the files on disk and the stored journal afterwards. Most of them build a
 * desktop first and then ask the fixture for a mover. A callback given to `mover` takes the place
 * of the rename step, so a test can look at the journal, fail a move or take a name at the very
 * moment a file is about to move. The order under test is: check the plan, write the whole batch
 * to the journal, then move and record one item after another. Loops over cases clear the tree at
 * the start of each round, because the rounds share the fixture's folders.
 */
#include "Tidy/FileMover.h"
#include "Base/DurableWrite.h"
#include "MoverFixture.h"
#include "Tidy/MoveReasons.h"

#include <cerrno>

namespace
{

using Moved = MoveReport::Moved;
using Skipped = MoveReport::Skipped;

using FileMoverTest = MoverTest;

TEST_F(FileMoverTest, ExecuteMovesJournalsAndReports)
{
    // The fold Docs is there beforehand and Text is not, so one batch covers both an existing fold
    // and one that has to be made.
    desk().build(QStringLiteral("a.pdf = A\nb.txt = B\nBrimcove/Docs/"));
    const auto report = mover().execute({ planned(QStringLiteral("a.pdf"), QStringLiteral("Docs")),
        planned(QStringLiteral("b.txt"), QStringLiteral("Text")) });
    ASSERT_TRUE(report.has_value());
    // List equality includes the order, so this also pins that moves are reported in plan order.
    EXPECT_EQ(report->moved,
        (QList<Moved> { { onDesk(QStringLiteral("a.pdf")), inFold(QStringLiteral("Docs"), QStringLiteral("a.pdf")) },
            { onDesk(QStringLiteral("b.txt")), inFold(QStringLiteral("Text"), QStringLiteral("b.txt")) } }));
    EXPECT_TRUE(report->skipped.isEmpty());
    EXPECT_EQ(contents(fold(QStringLiteral("Text")) + QStringLiteral("/b.txt")), "B") << "a missing fold is made";

    // The result has two layers: the outer one is empty when the journal cannot be read, the inner
    // one when it holds no batch. Both must be tested before `value()`.
    const auto stored = journal().stored();
    ASSERT_TRUE(stored && *stored);
    // The ID links the report to the journal's batch; a caller can compare it with what `undoable`
    // returns later.
    EXPECT_EQ(report->batchID, stored->value().id);
    ASSERT_EQ(stored->value().entries.size(), 2);
    EXPECT_TRUE(stored->value().entries[0].done && stored->value().entries[1].done);
    EXPECT_EQ(mover().undoable(), (FileMover::Undoable { stored->value().id, 2 }));
}

TEST_F(FileMoverTest, TheWholeBatchIsOnDiskBeforeTheFirstMove)
{
    desk().build(QStringLiteral("a\nb"));
    // Each rename first takes a copy of the journal as stored, so `seen[0]` is its state before
    // the first move and `seen[1]` its state before the second.
    QList<MoveJournal::Batch> seen;
    const auto report = mover([&](const QString& from, const QString& to) {
        // Either `value()` throws if there is no readable batch yet, so a move made ahead of its
        // record fails right here.
        seen.append(journal().stored().value().value());
        return FileOps::exclusiveRename(from, to);
    })
                            .execute({ planned(QStringLiteral("a"), QStringLiteral("F")),
                                planned(QStringLiteral("b"), QStringLiteral("F")) });
    ASSERT_TRUE(report);
    ASSERT_EQ(seen.size(), 2);
    ASSERT_EQ(seen[0].entries.size(), 2);
    // The second item's destination is already known at the first move, which shows that the
    // journal got the full plan and not one entry at a time.
    EXPECT_EQ(seen[0].entries[1].destination, inFold(QStringLiteral("F"), QStringLiteral("b")));
    EXPECT_FALSE(seen[0].entries[0].done);
    EXPECT_TRUE(seen[1].entries[0].done) << "the first move is recorded before the second";
}

TEST_F(FileMoverTest, ChecksBeforeTheJournalSkipInPlanOrder)
{
    desk().build(QStringLiteral(R"(
        ok.txt
        .hidden
        Sub/inner.txt
        Folder/
    )"));
    // This file exists but lies in the home folder beside the desktop, so only its location can be
    // the cause of its refusal.
    TreeBuilder(home()).file(QStringLiteral("outside.txt"));
    const QString dotted = QStringLiteral(".dot");
    const QString slashed = QStringLiteral("a/b");
    // The first four rows have a good source and a bad destination: a dotted fold, a fold with a
    // slash, a folder other than the named fold, and a URL that is not a local file. The last five
    // have a good destination and a bad source.
    const QList<PlannedMove> plan {
        { onDesk(QStringLiteral("ok.txt")), inFold(dotted, QStringLiteral("ok.txt")), dotted },
        { onDesk(QStringLiteral("ok.txt")), url(desktop() + QStringLiteral("/Brimcove/a/b/ok.txt")), slashed },
        { onDesk(QStringLiteral("ok.txt")), inFold(QStringLiteral("Other"), QStringLiteral("ok.txt")),
            QStringLiteral("F") },
        { onDesk(QStringLiteral("ok.txt")), QUrl(QStringLiteral("https://example.org/Brimcove/F/ok.txt")),
            QStringLiteral("F") },
        planned(QStringLiteral("Sub/inner.txt"), QStringLiteral("F"), QStringLiteral("inner.txt")),
        { url(home() + QStringLiteral("/outside.txt")), inFold(QStringLiteral("F"), QStringLiteral("outside.txt")),
            QStringLiteral("F") },
        planned(QStringLiteral("gone.txt"), QStringLiteral("F")),
        planned(QStringLiteral(".hidden"), QStringLiteral("F")),
        planned(QStringLiteral("Folder"), QStringLiteral("F")),
    };
    // Matched to `plan` by index. A row added to the plan needs its reason at the same position
    // here, or the loop below compares the wrong pairs or reads past the end.
    const QString reasons[] = { MoveReasons::notTheFold(dotted), MoveReasons::notTheFold(slashed),
        MoveReasons::notTheFold(QStringLiteral("F")), MoveReasons::notTheFold(QStringLiteral("F")),
        MoveReasons::notOnDesktop, MoveReasons::notOnDesktop, MoveReasons::goneFromDesktop, MoveReasons::notMovable,
        MoveReasons::notMovable };
    const auto report = mover().execute(plan);
    ASSERT_TRUE(report);
    // Must hold before the loop, which indexes `skipped` by plan position.
    ASSERT_EQ(report->skipped.size(), plan.size());
    for (qsizetype i = 0; i < plan.size(); ++i)
        EXPECT_EQ(report->skipped[i], (Skipped { plan[i].source, reasons[i] })) << i;
    EXPECT_TRUE(report->moved.isEmpty());
    EXPECT_FALSE(report->batchID);
    EXPECT_FALSE(exists(journalPath())) << "nothing to move writes no journal";
    // Spells out the sentence once, because the loop above takes its expected text from the same
    // function and would not notice a change in wording.
    EXPECT_EQ(MoveReasons::notTheFold(dotted), QStringLiteral("Its destination is not the “.dot” fold."));
}

TEST_F(FileMoverTest, NamesTakenOnDiskGetTheNextNumber)
{
    // The fold already holds X.pdf and Report.pdf, while the desktop also has an X 2.pdf of its
    // own that will want the name the first move is given.
    desk().build(
        QStringLiteral("X.pdf = 1\nX 2.pdf = 2\nReport.pdf = r\nBrimcove/F/X.pdf = old\nBrimcove/F/Report.pdf = old"));
    const auto report = mover().execute({ planned(QStringLiteral("X.pdf"), QStringLiteral("F")),
        planned(QStringLiteral("X 2.pdf"), QStringLiteral("F")),
        planned(QStringLiteral("Report.pdf"), QStringLiteral("F")) });
    ASSERT_TRUE(report);
    // X.pdf is taken in the fold, so the first item becomes X 2.pdf. That takes the second item's
    // name in turn, and it becomes X 2 2.pdf: the number is added after the whole name, and an
    // existing 2 is not counted up to 3.
    EXPECT_EQ(report->moved,
        (QList<Moved> { { onDesk(QStringLiteral("X.pdf")), inFold(QStringLiteral("F"), QStringLiteral("X 2.pdf")) },
            { onDesk(QStringLiteral("X 2.pdf")), inFold(QStringLiteral("F"), QStringLiteral("X 2 2.pdf")) },
            { onDesk(QStringLiteral("Report.pdf")), inFold(QStringLiteral("F"), QStringLiteral("Report 2.pdf")) } }));
    EXPECT_EQ(contents(fold(QStringLiteral("F")) + QStringLiteral("/X.pdf")), "old");
}

TEST_F(FileMoverTest, ANameTakenJustBeforeTheRenameIsRetriedTwentyTimes)
{
    // `takenTimes` is how many tries in a row lose their name. One first try and twenty retries
    // make 21 tries, so 20 losses still leave the last one to succeed and 21 leave none.
    const struct {
        int takenTimes;
        bool moves;
    } cases[] = { { 1, true }, { 20, true }, { 21, false } };
    for (const auto& c : cases) {
        // The folds lie inside the desktop, so this also clears the files of the previous case.
        // Left there, they would occupy the first names and shift the numbers expected below.
        QDir(desktop()).removeRecursively();
        desk().build(QStringLiteral("Report.pdf = mine"));
        int taken = 0;
        QStringList tried;
        const auto report = mover([&](const QString& from, const QString& to) {
            tried.append(QFileInfo(to).fileName());
            // The rival file is made after the mover has chosen a name and before the rename, the
            // gap that a check made beforehand cannot close. The exclusive rename then has to
            // refuse the name.
            if (taken < c.takenTimes) {
                ++taken;
                TreeBuilder(QFileInfo(to).path()).file(QFileInfo(to).fileName(), "someone else's");
            }
            return FileOps::exclusiveRename(from, to);
        }).execute({ planned(QStringLiteral("Report.pdf"), QStringLiteral("F")) });
        ASSERT_TRUE(report);
        const QString last = tried.last();
        if (c.moves) {
            EXPECT_EQ(report->moved,
                (QList<Moved> { { onDesk(QStringLiteral("Report.pdf")), inFold(QStringLiteral("F"), last) } }));
            // With one loss the tries are Report.pdf and Report 2.pdf, so the last is number 1 + 1
            // = 2. With 20 losses the last is Report 21.pdf.
            EXPECT_EQ(last, QStringLiteral("Report %1.pdf").arg(c.takenTimes + 1));
            // The journal must follow each change of name, since undo looks for the item at the
            // recorded destination.
            EXPECT_EQ(journal().stored().value()->entries[0].destination, inFold(QStringLiteral("F"), last));
        } else {
            EXPECT_TRUE(report->moved.isEmpty());
            // The error names the last name tried, here Report 21.pdf, and not the one planned.
            EXPECT_EQ(report->skipped,
                (QList<Skipped> {
                    { onDesk(QStringLiteral("Report.pdf")), BrimcoveError::nameTaken(last).description() } }));
            EXPECT_EQ(tried.size(), 21);
            EXPECT_EQ(contents(desktop() + QStringLiteral("/Report.pdf")), "mine");
        }
        // None of the rival files may be overwritten. The last name is left out only when the move
        // succeeded, because it then holds the moved file itself.
        for (const QString& name : tried) {
            if (name != last || !c.moves) {
                EXPECT_EQ(contents(fold(QStringLiteral("F")) + QLatin1Char('/') + name), "someone else's")
                    << name.toStdString();
            }
        }
    }
}

TEST_F(FileMoverTest, AJournalThatBreaksMidwayStopsTheBatch)
{
    // The record breaks right after the second move: its line cannot be written, or its
    // folder is replaced by a file. A failed write stops the batch at once; a side file no
    // longer linked is found when the batch next confirms it, after `confirmEvery` lines.
    const struct {
        const char* how;
        // Chooses the kind of break: true swaps the folder for a file, false lets the writing of
        // lines fail.
        bool removed;
        // Both cases have three items more than they have moves, so there is something left that
        // must stay on the desktop.
        int items;
        int moves; // made before the batch stops
    } cases[] = {
        { "write fails", false, 5, 2 },
        { "folder replaced", true, MoveJournal::confirmEvery + 3, MoveJournal::confirmEvery },
    };
    for (const auto& c : cases) {
        QDir(home()).removeRecursively();
        QStringList names;
        for (int i = 1; i <= c.items; ++i)
            names.append(QString::number(i));
        desk().build(names.join(QLatin1Char('\n')));
        QList<PlannedMove> plan;
        for (const QString& name : names)
            plan.append(planned(name, QStringLiteral("F")));
        int renames = 0;
        bool broken = false;
        FileMover breaking = mover([&](const QString& from, const QString& to) {
            // The rename comes before the break, so the second file has really moved by the time
            // its line cannot be recorded.
            const int result = FileOps::exclusiveRename(from, to);
            if (++renames == 2) {
                broken = true;
                if (c.removed)
                    breakSupport();
            }
            return result;
        });
        // Replaces the step on the mover's own journal. In the folder case the lines still go to
        // the open descriptor, which accepts them although the file can no longer be reached by
        // its path, so only the regular confirmation notices.
        breaking.journal.writeStep = [&](int fd, const QByteArray& line) {
            return broken && !c.removed ? EIO : DurableWrite::writeAll(fd, line);
        };
        const auto report = breaking.execute(plan);
        ASSERT_TRUE(report) << c.how;
        // Counts attempts and not just successes: no further rename may even be tried once the
        // record is broken.
        EXPECT_EQ(renames, c.moves) << c.how;
        QList<Moved> moved;
        for (int i = 0; i < c.moves; ++i)
            moved.append({ onDesk(names[i]), inFold(QStringLiteral("F"), names[i]) });
        EXPECT_EQ(report->moved, moved) << c.how;
        // The last item moved appears in both lists: as moved, and here under its new place
        // because the move may be missing from the record. `names` counts from zero, so with 2
        // moves this is `names[1]`, the file called 2.
        QList<Skipped> skipped { { inFold(QStringLiteral("F"), names[c.moves - 1]), MoveReasons::movedUnrecorded } };
        for (int i = c.moves; i < c.items; ++i) {
            skipped.append({ onDesk(names[i]), MoveReasons::stopped });
            EXPECT_TRUE(exists(desktop() + QLatin1Char('/') + names[i])) << c.how;
        }
        EXPECT_EQ(report->skipped, skipped) << c.how;
        // The ID is given even for a batch that stopped early, since some of its items did move.
        EXPECT_TRUE(report->batchID) << c.how;
    }
}

TEST_F(FileMoverTest, AnUnwritableJournalMovesNothing)
{
    desk().build(QStringLiteral("a"));
    // Broken before `execute`, so the journal already fails when the batch is first written and no
    // rename has been made.
    breakSupport();
    const auto report = mover().execute({ planned(QStringLiteral("a"), QStringLiteral("F")) });
    // A journal that cannot be started is an error for the whole call, unlike one that breaks
    // midway, which still gives a report.
    ASSERT_FALSE(report);
    EXPECT_EQ(report.error(), BrimcoveError::journalUnwritable());
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a")));
}

TEST_F(FileMoverTest, ABatchThatMovesNothingKeepsThePreviousOneUndoable)
{
    desk().build(QStringLiteral("first\nsecond\nthird"));
    const auto first = mover().execute({ planned(QStringLiteral("first"), QStringLiteral("F")) });
    ASSERT_TRUE(first && first->batchID);
    // Keeps the journal's batch as it was after the first tidy, to compare with after each run
    // that moves nothing.
    const auto before = journal().stored().value();

    // Every rename fails as if the target lay on another volume. This is a failure of the single
    // item, so the batch goes on to the next one.
    const auto failed = mover([](const QString&, const QString&) { return EXDEV; })
                            .execute({ planned(QStringLiteral("second"), QStringLiteral("F")),
                                planned(QStringLiteral("third"), QStringLiteral("F")) });
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->moved.isEmpty());
    EXPECT_FALSE(failed->batchID);
    EXPECT_EQ(failed->skipped,
        (QList<Skipped> { { onDesk(QStringLiteral("second")), MoveReasons::otherVolume },
            { onDesk(QStringLiteral("third")), MoveReasons::otherVolume } }));
    // A batch is recorded before its first move, so after one that moved nothing the earlier batch
    // has to be in the journal again. Otherwise the user could no longer undo it.
    EXPECT_EQ(journal().stored().value(), before);
    EXPECT_EQ(mover().undoable(), (FileMover::Undoable { *first->batchID, 1 }));

    // An empty plan succeeds too and must leave the journal's batch alone.
    const auto empty = mover().execute({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(journal().stored().value(), before);
}

TEST_F(FileMoverTest, TheFoldFolderIsMadeButNeverSomethingElse)
{
    // Alias is a link inside the Brimcove folder that points back to the desktop. It leads to a
    // real folder, so a check that followed links would accept it.
    desk().build(QStringLiteral("a\nb\nc\nBrimcove/Plain = not a folder\nBrimcove/Alias -> .."));
    const auto report = mover().execute({ planned(QStringLiteral("a"), QStringLiteral("Plain")),
        planned(QStringLiteral("b"), QStringLiteral("Alias")), planned(QStringLiteral("c"), QStringLiteral("New")) });
    ASSERT_TRUE(report);
    EXPECT_EQ(report->skipped,
        (QList<Skipped> {
            { onDesk(QStringLiteral("a")), QStringLiteral("“Plain” is not a folder inside the Brimcove folder.") },
            { onDesk(QStringLiteral("b")), QStringLiteral("“Alias” is not a folder inside the Brimcove folder.") } }));
    // Only c moves: a refused fold costs its own items and not the rest of the batch.
    EXPECT_EQ(report->moved.size(), 1);
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a")));
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/b")));
    // Through the link, b would have met itself on the desktop and been given the next number. The
    // absence of that name shows the link was not followed.
    EXPECT_FALSE(exists(desktop() + QStringLiteral("/b 2")));
}

TEST_F(FileMoverTest, ARefusedFoldsRootStopsEverything)
{
    // Here the folder that holds all the folds is itself a plain file, so no item could move and
    // the whole call fails.
    desk().build(QStringLiteral("a\nBrimcove = plain file"));
    const auto report = mover().execute({ planned(QStringLiteral("a"), QStringLiteral("F")) });
    ASSERT_FALSE(report);
    EXPECT_EQ(report.error(), BrimcoveError::foldsRootOutsideDesktop());
    // The root is checked before the journal is written, so a refusal leaves no record behind.
    EXPECT_FALSE(exists(journalPath()));
}

TEST_F(FileMoverTest, UndoableCountsOnlyItemsStillInPlace)
{
    desk().build(QStringLiteral("a\nb\nc"));
    const auto report = mover().execute({ planned(QStringLiteral("a"), QStringLiteral("F")),
        planned(QStringLiteral("b"), QStringLiteral("F")), planned(QStringLiteral("c"), QStringLiteral("F")) });
    ASSERT_TRUE(report);
    QFile::remove(fold(QStringLiteral("F")) + QStringLiteral("/a"));
    // Three items were recorded and one has been deleted from the fold, which leaves 2. The count
    // comes from the disk as well as from the journal.
    EXPECT_EQ(mover().undoable(), (FileMover::Undoable { *report->batchID, 2 }));
    QFile::remove(fold(QStringLiteral("F")) + QStringLiteral("/b"));
    QFile::remove(fold(QStringLiteral("F")) + QStringLiteral("/c"));
    // With no item left there is no value at all, and not a count of 0.
    EXPECT_FALSE(mover().undoable());
    TreeBuilder(support()).file(QStringLiteral("journal.json"), "not json");
    // A journal that cannot be read also just means nothing to undo here; `undoLast` is the call
    // that reports it as an error.
    EXPECT_FALSE(mover().undoable());
}

TEST_F(FileMoverTest, ByDefaultThePlannersTestDecidesWhatIsMovable)
{
    // The two literals join into one line that gives .hidden the content secret.txt. File managers
    // on Linux hide the names listed in such a file.
    desk().build(QStringLiteral("report.pdf\nreport.pdf.crdownload\nplain.txt\nsecret.txt\n.hidden = "
                                "secret.txt\n.dot\nFolder/\npart.zip.part"));
    // Only the first three members are given, so the test for what is movable keeps its default.
    const FileMover defaults { paths(), journal(), FileOps::exclusiveRename };
    // One name for each ground: a .crdownload file beside it, a listing in .hidden, a leading dot,
    // being a folder, and the ending .part of an unfinished download.
    const QStringList refused { QStringLiteral("report.pdf"), QStringLiteral("secret.txt"), QStringLiteral(".dot"),
        QStringLiteral("Folder"), QStringLiteral("part.zip.part") };
    QList<PlannedMove> plan;
    QList<Skipped> skipped;
    for (const QString& name : refused) {
        plan.append(planned(name, QStringLiteral("F")));
        skipped.append({ onDesk(name), MoveReasons::notMovable });
    }
    // Planned last, after all the refusals, as the ordinary file that must still go through.
    plan.append(planned(QStringLiteral("plain.txt"), QStringLiteral("F")));
    const auto report = defaults.execute(plan);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->skipped, skipped);
    EXPECT_EQ(report->moved,
        (QList<Moved> {
            { onDesk(QStringLiteral("plain.txt")), inFold(QStringLiteral("F"), QStringLiteral("plain.txt")) } }));
}

} // namespace

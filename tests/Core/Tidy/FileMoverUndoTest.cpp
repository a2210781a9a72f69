/*
 * These tests set up a finished or interrupted batch, call `undoLast` and compare the report, the
 * files and what remains in the journal. A batch comes either from a real tidy or from a record
 * written by hand, for states that `execute` would not leave behind. An undo works from the newest
 * entry to the oldest and names each item by its place in the fold, so sources and destinations
 * are swapped against the tidy's report. What cannot be returned stays where it is and is reported
 * with a reason.
 */
#include "Base/DurableWrite.h"
#include "MoverFixture.h"
#include "Tidy/FileMover.h"
#include "Tidy/MoveReasons.h"

#include <cerrno>

namespace
{

using Moved = MoveReport::Moved;
using Skipped = MoveReport::Skipped;

// Adds the two ways to get a finished batch. `tidy` goes through the mover; `journalled` writes
// the record itself and so also works for a folder or for an item from outside the desktop, which
// `execute` refuses.
class FileMoverUndoTest : public MoverTest
{
protected:
    QUrl inF(const QString& name) const { return inFold(QStringLiteral("F"), name); }

    // Tidies the named Desktop files into the fold F.
    MoveReport tidy(const QStringList& names) const
    {
        QList<PlannedMove> plan;
        for (const QString& name : names)
            plan.append(planned(name, QStringLiteral("F")));
        auto report = mover().execute(plan);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(report && report->moved.size() == names.size());
        // Falls back to an empty report, so a failed tidy shows as a test failure and not as an
        // exception.
        return report.value_or(MoveReport {});
    }

    // A finished batch of one move from any folder, written as the journal holds it.
    void journalled(const QString& from, const QString& to) const
    {
        // Must come before the rename: the record takes the identity of the item and of its folder
        // from the disk, and afterwards nothing lies at the old path.
        auto entry = MoveJournal::Entry::record(url(from), url(to));
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(entry);
        ASSERT_EQ(FileOps::exclusiveRename(from, to), 0);
        entry->done = true;
        ASSERT_TRUE(journal().save({ QUuid::createUuid(), { *entry } }));
    }
};

TEST_F(FileMoverUndoTest, NothingToUndoWritesNothing)
{
    const auto report = mover().undoLast();
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, MoveReport {});
    // With no journal, an undo must not even create the folder the journal would be kept in.
    EXPECT_FALSE(exists(support()));

    desk().build(QStringLiteral("a"));
    // The entry is not marked done and the file still lies on the desktop, so neither the record
    // nor the disk says that it moved.
    const auto entry = MoveJournal::Entry::record(onDesk(QStringLiteral("a")), inF(QStringLiteral("a")));
    const MoveJournal::Batch neverCarriedOut { QUuid::createUuid(), { *entry } };
    ASSERT_TRUE(journal().save(neverCarriedOut));
    const QByteArray before = contents(journalPath());
    EXPECT_EQ(mover().undoLast(), MoveReport {});
    // Compares the raw bytes, which would also show a rewrite that holds the same batch.
    EXPECT_EQ(contents(journalPath()), before);

    TreeBuilder(support()).file(QStringLiteral("journal.json"), "{");
    // An unreadable journal is an error here, so the caller can tell it from having nothing to
    // undo.
    EXPECT_EQ(mover().undoLast(), std::unexpected(BrimcoveError::journalUnreadable()));
}

TEST_F(FileMoverUndoTest, UndoReturnsItemsNewestFirst)
{
    desk().build(QStringLiteral("a = 1\nb = 2\nc = 3"));
    const MoveReport forward = tidy({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    const auto report = mover().undoLast();
    ASSERT_TRUE(report);
    // The tidy moved a, b, c; the undo returns c, b, a.
    EXPECT_EQ(report->moved,
        (QList<Moved> { { inF(QStringLiteral("c")), onDesk(QStringLiteral("c")) },
            { inF(QStringLiteral("b")), onDesk(QStringLiteral("b")) },
            { inF(QStringLiteral("a")), onDesk(QStringLiteral("a")) } }));
    EXPECT_TRUE(report->skipped.isEmpty());
    EXPECT_FALSE(report->batchID);
    EXPECT_EQ(contents(desktop() + QStringLiteral("/b")), "2");
    // Each returned item is taken out of the journal, and the batch itself stays under its old ID
    // with no entries. That is why the second undo below finds nothing and still succeeds.
    EXPECT_EQ(journal().stored().value(), (MoveJournal::Batch { *forward.batchID, {} }));
    EXPECT_FALSE(mover().undoable());
    EXPECT_EQ(mover().undoLast(), MoveReport {});
}

TEST_F(FileMoverUndoTest, ChangedItemsAndFoldersAreLeftInPlace)
{
    desk().build(QStringLiteral("kept = k\nresaved = old\ndeleted\nrenamed"));
    tidy({ QStringLiteral("kept"), QStringLiteral("resaved"), QStringLiteral("deleted") });
    // Re-saved the way editors do: a new file renamed over the old one.
    TreeBuilder(fold(QStringLiteral("F"))).file(QStringLiteral(".resaved.tmp"), "new");
    // The plain `rename` is used because it replaces an existing target, which `exclusiveRename`
    // refuses. The path stays the same, but another file now lies there.
    ASSERT_EQ(::rename(QFile::encodeName(fold(QStringLiteral("F")) + QStringLiteral("/.resaved.tmp")).constData(),
                  QFile::encodeName(fold(QStringLiteral("F")) + QStringLiteral("/resaved")).constData()),
        0);
    QFile::remove(fold(QStringLiteral("F")) + QStringLiteral("/deleted"));
    const auto report = mover().undoLast();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->moved, (QList<Moved> { { inF(QStringLiteral("kept")), onDesk(QStringLiteral("kept")) } }));
    // Newest first, so deleted, the third item tidied, comes before resaved, the second. An empty
    // place and a place with a different file have different reasons, and neither keeps the first
    // item from returning.
    EXPECT_EQ(report->skipped,
        (QList<Skipped> { { inF(QStringLiteral("deleted")), MoveReasons::notWherePut },
            { inF(QStringLiteral("resaved")), MoveReasons::replaced } }));
    EXPECT_EQ(contents(fold(QStringLiteral("F")) + QStringLiteral("/resaved")), "new");
    EXPECT_FALSE(exists(desktop() + QStringLiteral("/resaved")));
    // The skipped entries stay in the journal, done.
    EXPECT_EQ(journal().stored().value()->entries.size(), 2);

    // A fold renamed after the tidy: its items are no longer where they were put.
    QDir(desktop()).removeRecursively();
    desk().build(QStringLiteral("x"));
    tidy({ QStringLiteral("x") });
    // The file itself is unchanged, but its recorded path no longer leads to it. Undo does not
    // search for it under the new fold name.
    ASSERT_EQ(FileOps::exclusiveRename(fold(QStringLiteral("F")), fold(QStringLiteral("G"))), 0);
    EXPECT_EQ(mover().undoLast()->skipped, (QList<Skipped> { { inF(QStringLiteral("x")), MoveReasons::notWherePut } }));
    EXPECT_TRUE(exists(fold(QStringLiteral("G")) + QStringLiteral("/x")));
}

TEST_F(FileMoverUndoTest, ASourceFolderReplacedByANewOneIsRefused)
{
    // The source folder lies outside the desktop, so that the test can replace it without touching
    // the folds.
    TreeBuilder(home()).file(QStringLiteral("Src/a.txt"), "a");
    desk().folder(QStringLiteral("Brimcove/F"));
    journalled(home() + QStringLiteral("/Src/a.txt"), fold(QStringLiteral("F")) + QStringLiteral("/a.txt"));
    // Src is moved away and made anew, so the old path exists again but belongs to a different
    // folder. A check by path alone would put the file into it.
    ASSERT_EQ(FileOps::exclusiveRename(home() + QStringLiteral("/Src"), home() + QStringLiteral("/Old")), 0);
    QDir().mkpath(home() + QStringLiteral("/Src"));
    const auto report = mover().undoLast();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->moved.isEmpty());
    EXPECT_EQ(report->skipped, (QList<Skipped> { { inF(QStringLiteral("a.txt")), MoveReasons::originChanged } }));
    EXPECT_TRUE(exists(fold(QStringLiteral("F")) + QStringLiteral("/a.txt")));
}

TEST_F(FileMoverUndoTest, ATakenOldNameGetsTheNextNumber)
{
    // For a file the number goes before the extension. For a folder the dot is just part of the
    // name, so Shots.2024 becomes Shots.2024 2 and not Shots 2.2024.
    const struct {
        const char* item;
        const char* returnsAs;
    } cases[] = { { "Report.pdf", "Report 2.pdf" }, { "Shots.2024/", "Shots.2024 2" } };
    for (const auto& c : cases) {
        QDir(desktop()).removeRecursively();
        QString name = QString::fromUtf8(c.item);
        desk().build(name + QStringLiteral("\nBrimcove/F/"));
        // The slash only tells the tree builder to make a folder; the paths below need the bare
        // name.
        if (name.endsWith(QLatin1Char('/')))
            name.chop(1);
        journalled(desktop() + QLatin1Char('/') + name, fold(QStringLiteral("F")) + QLatin1Char('/') + name);
        // Made after the move, when the old name is free. It is a plain file even where the item
        // is a folder, since any kind of item blocks the name.
        desk().file(name, "newcomer");
        const auto report = mover().undoLast();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->moved, (QList<Moved> { { inF(name), onDesk(QString::fromUtf8(c.returnsAs)) } }));
        EXPECT_EQ(contents(desktop() + QLatin1Char('/') + name), "newcomer");
    }
}

TEST_F(FileMoverUndoTest, AJournalThatBreaksMidwayStopsTheUndo)
{
    desk().build(QStringLiteral("a\nb\nc"));
    tidy({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    // The record's lines cannot be written from the first move back on.
    int renames = 0;
    // Counts before renaming, so by the time the first move back is to be recorded the count is 1
    // and the write fails.
    FileMover breaking = mover([&](const QString& from, const QString& to) {
        ++renames;
        return FileOps::exclusiveRename(from, to);
    });
    breaking.journal.writeStep
        = [&](int fd, const QByteArray& line) { return renames >= 1 ? EIO : DurableWrite::writeAll(fd, line); };
    const auto report = breaking.undoLast();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->moved, (QList<Moved> { { inF(QStringLiteral("c")), onDesk(QStringLiteral("c")) } }));
    // The first item returned is in both lists, here under its desktop path because that is where
    // it now lies. The others were not tried and follow in undo order.
    EXPECT_EQ(report->skipped,
        (QList<Skipped> { { onDesk(QStringLiteral("c")), MoveReasons::movedBackUnrecorded },
            { inF(QStringLiteral("b")), MoveReasons::stopped }, { inF(QStringLiteral("a")), MoveReasons::stopped } }));
    EXPECT_TRUE(exists(fold(QStringLiteral("F")) + QStringLiteral("/a")));
    EXPECT_TRUE(exists(fold(QStringLiteral("F")) + QStringLiteral("/b")));
}

TEST_F(FileMoverUndoTest, MovesRecordedOnlyBySideStepsOrNotAtAllAreUndone)
{
    desk().build(QStringLiteral("a\nb\nc"));
    // A batch cut off after its second move: the first move's step is beside the journal,
    // the second never got recorded.
    QList<MoveJournal::Entry> entries;
    // All three are recorded while they still lie on the desktop, as the identities are read from
    // the disk.
    for (const char* name : { "a", "b", "c" })
        entries.append(*MoveJournal::Entry::record(onDesk(QLatin1String(name)), inF(QLatin1String(name))));
    desk().folder(QStringLiteral("Brimcove/F"));
    // Unlike `save`, `begin` hands back the object through which the single steps are recorded.
    const auto progress = journal().begin({ QUuid::createUuid(), entries });
    ASSERT_TRUE(progress);
    ASSERT_EQ(
        FileOps::exclusiveRename(desktop() + QStringLiteral("/a"), fold(QStringLiteral("F")) + QStringLiteral("/a")),
        0);
    ASSERT_TRUE(progress->done(0));
    ASSERT_EQ(
        FileOps::exclusiveRename(desktop() + QStringLiteral("/b"), fold(QStringLiteral("F")) + QStringLiteral("/b")),
        0);

    // Item a counts because its step was recorded, b because the recorded file is found at its
    // destination. Item c never moved, so the count is 2 and not 3.
    EXPECT_EQ(mover().undoable()->count, 2);
    const auto report = mover().undoLast();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->moved,
        (QList<Moved> { { inF(QStringLiteral("b")), onDesk(QStringLiteral("b")) },
            { inF(QStringLiteral("a")), onDesk(QStringLiteral("a")) } }));
    EXPECT_TRUE(report->skipped.isEmpty());
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/c")));
}

} // namespace

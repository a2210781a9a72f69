/*
 * These tests run real moves and undos in a home folder of their own and break something at a
 * chosen moment. The fault comes in through a replaced step, namely the rename function, the
 * journal's lock step or its folder sync, or by changing files on disk between two calls. Each
 * test then compares the returned report with what is on disk and, where it matters, in the
 * journal. Calls to mover() and journal() build new objects, so a batch and a later undo meet
 * through the files in the support folder. Tests that loop over cases clear the home folder first
 * in each round.
 */
#include "Folds/FoldStore.h"
#include "MoverFixture.h"
#include "Support/LogSink.h"
#include "Tidy/FileMover.h"
#include "Tidy/MoveReasons.h"

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Moved = MoveReport::Moved;
using Skipped = MoveReport::Skipped;

class MoverSafetyTest : public MoverTest
{
protected:
    // Plans each name from the Desktop into fold "F" under the same name, since planned() keeps
    // the name when no other is given. The plan keeps the order of the names, and the expected
    // reports below rely on that.
    QList<PlannedMove> intoF(const QStringList& names) const
    {
        QList<PlannedMove> plan;
        for (const QString& name : names)
            plan.append(planned(name, QStringLiteral("F")));
        return plan;
    }
};

TEST_F(MoverSafetyTest, AFoldSwappedForALinkMidBatchCannotSendFilesOutside)
{
    // Moves go into the folder the batch opened, never through the link. When the batch next
    // confirms the fold, it finds the link: it refuses the rest and puts back what went into
    // the folder since the batch began, as that folder is no longer the fold.
    QStringList names;
    // Two more files than one confirmation covers, so the batch has items on both sides of it:
    // `confirmEvery` that went into the folder and must come back, and two that are refused
    // without having moved.
    for (int i = 0; i < MoveJournal::confirmEvery + 2; ++i)
        names.append(QStringLiteral("f%1").arg(i));
    desk().build(names.join(QLatin1Char('\n')) + QStringLiteral("\nBrimcove/F/"));
    const QString outside = path(QStringLiteral("outside"));
    // The link's target has to be a real folder. If it were missing, a move through the link would
    // simply fail and the test would prove nothing.
    TreeBuilder(outside).folder(QStringLiteral("."));
    bool swapped = false;
    const auto report = mover([&](const FileOps::Place& from, const FileOps::Place& to) {
        // The flag limits the swap to the first rename; a second swap would rename the link itself
        // and spoil the setup.
        if (!swapped) {
            // Between the mover's checks and its rename, the fold becomes a link elsewhere.
            swapped = true;
            // The fold has to leave its name first, because symlink() fails when something already
            // exists at the path.
            EXPECT_EQ(::rename(qPrintable(fold(QStringLiteral("F"))), qPrintable(fold(QStringLiteral("F-old")))), 0);
            EXPECT_EQ(::symlink(qPrintable(outside), qPrintable(fold(QStringLiteral("F")))), 0);
        }
        return FileOps::exclusiveRename(from, to);
    }).execute(intoF(names));
    ASSERT_TRUE(report);
    EXPECT_TRUE(QDir(outside).isEmpty());
    // Empty here means that the items moved before the confirmation were taken out of the real
    // folder again, wherever its name went.
    EXPECT_TRUE(QDir(fold(QStringLiteral("F-old"))).isEmpty());
    EXPECT_TRUE(report->moved.isEmpty());
    QList<Skipped> refused;
    // Every item is expected in plan order with the same reason and its Desktop address, whether
    // it was moved and put back or never moved.
    for (const QString& name : names) {
        refused.append({ onDesk(name), QStringLiteral("“F” is not a folder inside the Brimcove folder.") });
        EXPECT_TRUE(exists(desktop() + QLatin1Char('/') + name)) << qPrintable(name);
    }
    EXPECT_EQ(report->skipped, refused);
    // With every item back in place there is no batch to record, so the report has no batch ID and
    // a new mover finds nothing to undo.
    EXPECT_FALSE(report->batchID);
    EXPECT_FALSE(mover().undoable());
}

TEST_F(MoverSafetyTest, ItemsThatWentWithAFoldMovedAwayGoBackOrAreRecordedWhereTheyAre)
{
    // The fold is renamed during the third move; moves after that go with it until the batch
    // confirms the fold, at its end or after `confirmEvery` moves. Then each of those items goes
    // back to the Desktop, except "f0", whose name there was taken meanwhile: it stays, and the
    // journal records where it is. Items after the confirmation go into the fold made again.
    for (const int items : { 5, MoveJournal::confirmEvery + 3 }) {
        // Removes the files, folds and journal of the round before, so that counts and journal
        // entries belong to this round alone.
        QDir(home()).removeRecursively();
        QStringList names;
        for (int i = 0; i < items; ++i)
            names.append(QStringLiteral("f%1").arg(i));
        desk().build(names.join(QLatin1Char('\n')) + QStringLiteral("\nBrimcove/F/"));
        int renames = 0;
        const auto report = mover([&](const FileOps::Place& from, const FileOps::Place& to) {
            // The swap comes before the third real rename, so "f0" and "f1" are already in the
            // fold and "f2" follows into the folder now called "G". The name "f0" is free on the
            // Desktop by then, so the newer file can take it.
            if (++renames == 3) {
                EXPECT_EQ(::rename(qPrintable(fold(QStringLiteral("F"))), qPrintable(fold(QStringLiteral("G")))), 0);
                desk().file(QStringLiteral("f0"), "newer");
            }
            return FileOps::exclusiveRename(from, to);
        }).execute(intoF(names));
        ASSERT_TRUE(report) << items;
        const QString reason = MoveReasons::notTheFold(QStringLiteral("F"));
        // The number of items moved before the first confirmation. With `confirmEvery` + 3 items
        // it is `confirmEvery`, which leaves three for the fold made again; with 5 items it is all
        // 5, provided `confirmEvery` is not smaller.
        const int unconfirmed = std::min(items, int(MoveJournal::confirmEvery));
        // "f0" is expected in both lists: as moved, because it did leave the Desktop and can be
        // undone, and as skipped, because it did not end up in the fold asked for. Both give its
        // place in "G".
        QList<Moved> moved { { onDesk(QStringLiteral("f0")), inFold(QStringLiteral("G"), QStringLiteral("f0")) } };
        QList<Skipped> skipped { { inFold(QStringLiteral("G"), QStringLiteral("f0")), reason } };
        // Starts at 1 because "f0" is the one that could not go back. These items are listed under
        // their Desktop addresses, where they are again.
        for (int i = 1; i < unconfirmed; ++i)
            skipped.append({ onDesk(names[i]), reason });
        for (int i = unconfirmed; i < items; ++i)
            moved.append({ onDesk(names[i]), inFold(QStringLiteral("F"), names[i]) });
        EXPECT_EQ(report->moved, moved) << items;
        EXPECT_EQ(report->skipped, skipped) << items;

        // Two checks in one: the journal could be read, and it holds a batch to undo.
        const auto stored = journal().undoable();
        ASSERT_TRUE(stored && *stored) << items;
        QSet<QString> journalled;
        // Each recorded destination must exist as written, so the entry for "f0" has to name "G"
        // and not the fold it was planned for.
        for (const MoveJournal::Entry& entry : (*stored)->entries) {
            EXPECT_TRUE(exists(FileOps::localPath(entry.destination)))
                << items << entry.destination.toString().toStdString();
            journalled.insert(FileUrls::lastComponent(entry.source));
        }
        // Items that were put back must have left the journal. In the longer round this leaves
        // four entries: "f0" and the three in the new "F".
        EXPECT_EQ(journalled.size(), moved.size()) << items;
        // No item may be lost track of: each is either recorded in the journal or present on the
        // Desktop.
        for (const QString& name : names)
            EXPECT_TRUE(journalled.contains(name) || exists(desktop() + QLatin1Char('/') + name))
                << items << qPrintable(name);

        // The newer "f0" still holds its name on the Desktop, yet the undo must skip nothing. The
        // empty "G" shows that the older one left it all the same.
        const auto undone = mover().undoLast();
        ASSERT_TRUE(undone) << items;
        EXPECT_TRUE(undone->skipped.isEmpty()) << items;
        EXPECT_EQ(undone->moved.size(), moved.size()) << items;
        EXPECT_TRUE(QDir(fold(QStringLiteral("G"))).isEmpty()) << items;
        EXPECT_TRUE(QDir(fold(QStringLiteral("F"))).isEmpty()) << items;
    }
}

TEST_F(MoverSafetyTest, AFoldRemovedMidBatchIsMadeAgain)
{
    desk().build(QStringLiteral("a\nb\nBrimcove/F/"));
    bool removed = false;
    const auto report = mover([&](const FileOps::Place& from, const FileOps::Place& to) {
        // The real rename runs first, so "a" is inside the fold when it is deleted and goes with
        // it. Its result is kept and returned, so the mover sees a move that succeeded.
        const int result = FileOps::exclusiveRename(from, to);
        if (!removed) {
            removed = true;
            EXPECT_TRUE(QDir(fold(QStringLiteral("F"))).removeRecursively());
        }
        return result;
    }).execute(intoF({ QStringLiteral("a"), QStringLiteral("b") }));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->skipped.isEmpty());
    // "a" still counts as moved although it was deleted along with the fold, since its rename had
    // worked. Only "b" can be looked for on disk.
    EXPECT_EQ(report->moved.size(), 2);
    EXPECT_TRUE(exists(fold(QStringLiteral("F")) + QStringLiteral("/b")));
}

TEST_F(MoverSafetyTest, JournalWritesAndFolderSyncs)
{
    // A file system that cannot sync folders (EINVAL) still takes batches; any other failure of
    // the sync leaves the previous journal exactly as it was and moves nothing.
    const struct {
        int syncError;
        bool moves;
    } cases[] = { { EINVAL, true }, { EIO, false } };
    for (const auto& c : cases) {
        QDir(home()).removeRecursively();
        desk().build(QStringLiteral("first\nsecond"));
        // A first batch with the normal sync leaves a journal on disk, which gives the failing
        // case something to be compared with.
        ASSERT_TRUE(mover().execute(intoF({ QStringLiteral("first") })));
        const QByteArray before = contents(journalPath());
        FileMover failing = mover();
        // The replacement returns an errno value without syncing anything. It is set on this one
        // mover, so the batch above is not affected.
        failing.journal.steps.syncFolder = [&](int) { return c.syncError; };
        const auto report = failing.execute(intoF({ QStringLiteral("second") }));
        EXPECT_EQ(report.has_value(), c.moves) << c.syncError;
        // "second" must have left the Desktop exactly when the batch was accepted.
        EXPECT_EQ(exists(desktop() + QStringLiteral("/second")), !c.moves) << c.syncError;
        if (!c.moves) {
            EXPECT_EQ(contents(journalPath()), before);
            // The exact list, hidden files included, shows that a refused write leaves no
            // temporary file behind. The lock and progress files are expected to stay beside the
            // journal.
            EXPECT_EQ(QDir(support()).entryList(QDir::Files | QDir::Hidden),
                (QStringList { QStringLiteral("journal.json"), QStringLiteral("journal.json.lock"),
                    QStringLiteral("journal.json.progress") }));
        }
    }
}

TEST_F(MoverSafetyTest, PlantedLinksAndSpecialFilesAtTheJournalAreRefused)
{
    // Made once, before the loop, and outside the home folder, so it outlives the clearing in each
    // round. Any write that followed a planted link would change its text.
    const QString victim = path(QStringLiteral("victim.txt"));
    TreeBuilder(root()).file(QStringLiteral("victim.txt"), "precious");
    const auto mkfifo = [](const QString& at) { return ::mkfifo(qPrintable(at), 0600); };
    const struct {
        const char* what;
        // A suffix added to the journal's path; when it is empty, the journal itself is replaced.
        QString replaced; // the file the case puts something else in place of
        std::function<void(const QString&)> plant;
    } cases[] = {
        { "link at the side file", QStringLiteral(".progress"),
            [&](const QString& at) { ::symlink(qPrintable(victim), qPrintable(at)); } },
        { "fifo at the side file", QStringLiteral(".progress"), [&](const QString& at) { mkfifo(at); } },
        { "fifo at the journal", {}, [&](const QString& at) { mkfifo(at); } },
        { "link at the journal", {}, [&](const QString& at) { ::symlink(qPrintable(victim), qPrintable(at)); } },
        { "journal over the limit", {},
            [&](const QString& at) {
                QFile file(at);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // One byte over the limit is the smallest size that must be refused.
                ASSERT_TRUE(file.resize(MoveJournal::readLimit + 1)); // sparse: costs no space
            } },
    };
    for (const auto& c : cases) {
        QDir(home()).removeRecursively();
        desk().build(QStringLiteral("a\nb"));
        // A normal batch first, so that the journal and its side file exist and the planted item
        // takes the place of a real one.
        ASSERT_TRUE(mover().execute(intoF({ QStringLiteral("a") })));
        const QString at = journalPath() + c.replaced;
        // mkfifo() and symlink() fail if the path exists, so the old file has to go before the new
        // item is planted.
        QFile::remove(at);
        c.plant(at);
        // A plain open of a fifo for reading waits until someone opens it for writing, so a
        // careless read would hang the test here instead of failing it.
        EXPECT_FALSE(journal().stored()) << c.what; // never blocks on the fifo
        const auto report = mover().execute(intoF({ QStringLiteral("b") }));
        // Both outcomes are accepted. If the batch ran, the journal must not be a link afterwards;
        // if it was refused, "b" must still be on the Desktop.
        if (report)
            EXPECT_FALSE(QFileInfo(journalPath()).isSymLink()) << c.what;
        else
            EXPECT_TRUE(exists(desktop() + QStringLiteral("/b"))) << c.what;
        EXPECT_EQ(contents(victim), "precious") << c.what;
    }
}

TEST_F(MoverSafetyTest, TheJournalStampChangesWithEveryWriteAndOnlyThen)
{
    // Taken before any journal exists; a missing journal must have a steady stamp too, which the
    // next comparison checks.
    const auto empty = journal().stamp();
    desk().build(QStringLiteral("a\nb"));
    EXPECT_EQ(journal().stamp(), empty);
    ASSERT_TRUE(mover().execute(intoF({ QStringLiteral("a") })));
    const auto one = journal().stamp();
    EXPECT_NE(one, empty);
    EXPECT_EQ(journal().stamp(), one) << "reading changes nothing";
    // stored() reads the whole journal, so the stamp is compared again after it: a read must not
    // look like a write.
    ASSERT_TRUE(journal().stored());
    EXPECT_EQ(journal().stamp(), one);
    ASSERT_TRUE(mover().execute(intoF({ QStringLiteral("b") })));
    EXPECT_NE(journal().stamp(), one);
}

TEST_F(MoverSafetyTest, BatchesAndUndoHoldTheJournalLockWhileMoving)
{
    desk().build(QStringLiteral("a"));
    // Another copy of Brimcove would take the same lock: while a move runs it must be taken.
    int checked = 0;
    const auto probe = [&](const QString& from, const QString& to) {
        // flock() locks belong to the open file, not to the process, so a second open() here
        // competes with the mover's lock just as another program would.
        const int fd = ::open(qPrintable(journalPath() + QStringLiteral(".lock")), O_RDWR | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        // LOCK_NB is essential: the mover is waiting for this function to return, so waiting for
        // its lock would never end.
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(errno, EWOULDBLOCK);
        ::close(fd);
        ++checked;
        return FileOps::exclusiveRename(from, to);
    };
    ASSERT_TRUE(mover(probe).execute(intoF({ QStringLiteral("a") })));
    ASSERT_TRUE(mover(probe).undoLast());
    // One rename in the batch and one in the undo. Without this count the test would also pass if
    // the probe had never run.
    EXPECT_EQ(checked, 2);
    // Opened without O_CREAT, so the lock file must still be there after the lock is released.
    const int fd = ::open(qPrintable(journalPath() + QStringLiteral(".lock")), O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "released once done";
    ::close(fd);
}

TEST_F(MoverSafetyTest, NoBatchRunsWhereTheLockFileIsNotOurs)
{
    const QString victim = path(QStringLiteral("victim.txt"));
    TreeBuilder(root()).file(QStringLiteral("victim.txt"), "precious");
    const struct {
        const char* what;
        std::function<void(const QString&)> plant;
    } cases[] = {
        { "a fifo", [](const QString& at) { ::mkfifo(qPrintable(at), 0600); } },
        { "a link", [&](const QString& at) { ::symlink(qPrintable(victim), qPrintable(at)); } },
        { "a folder", [](const QString& at) { QDir().mkpath(at); } },
    };
    for (const auto& c : cases) {
        QDir(home()).removeRecursively();
        desk().build(QStringLiteral("a\nb"));
        // This batch gives undoLast() something it could put back, so its refusal below is due to
        // the lock file and not to an empty journal.
        ASSERT_TRUE(mover().execute(intoF({ QStringLiteral("a") }))) << c.what;
        const QString lock = journalPath() + QStringLiteral(".lock");
        QFile::remove(lock);
        c.plant(lock);
        // The refusal must come before any move: "b" stays on the Desktop, and "a" stays in the
        // fold when the undo is refused in turn.
        EXPECT_EQ(mover().execute(intoF({ QStringLiteral("b") })), std::unexpected(BrimcoveError::journalUnreadable()))
            << c.what;
        EXPECT_EQ(mover().undoLast(), std::unexpected(BrimcoveError::journalUnreadable())) << c.what;
        EXPECT_TRUE(exists(desktop() + QStringLiteral("/b"))) << c.what;
        EXPECT_TRUE(exists(fold(QStringLiteral("F")) + QStringLiteral("/a"))) << c.what;
        EXPECT_EQ(contents(victim), "precious") << c.what;
    }
}

TEST_F(MoverSafetyTest, WithoutFileLocksBatchesRunUnlockedAndSaySoOnce)
{
    desk().build(QStringLiteral("a\nb"));
    MoveJournal unlockable = journal();
    // ENOLCK is what flock() reports when no lock can be had, as on a file system without lock
    // support.
    unlockable.lockStep = [](int) { return ENOLCK; };
    const FileMover withoutLocks { paths(), unlockable, FileOps::exclusiveRename, &MoverTest::movable };
    LogSink log;
    ASSERT_TRUE(withoutLocks.execute(intoF({ QStringLiteral("a") })));
    ASSERT_TRUE(withoutLocks.execute(intoF({ QStringLiteral("b") })));
    ASSERT_TRUE(withoutLocks.undoLast());
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/b")));
    const auto said = std::count_if(log.lines().begin(), log.lines().end(),
        [](const LogSink::Line& line) { return line.message.contains(QStringLiteral("without the lock")); });
    // Two batches and an undo ran without the lock on the same mover, yet the notice may appear
    // only once.
    EXPECT_EQ(said, 1);
}

TEST_F(MoverSafetyTest, AResumedUndoCountsItemsAlreadyBackAsRestored)
{
    desk().build(QStringLiteral("a\nb\nc"));
    ASSERT_TRUE(mover().execute(intoF({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") })));
    // An undo killed after moving c back, before recording it.
    ASSERT_EQ(FileOps::exclusiveRename(fold(QStringLiteral("F")) + QStringLiteral("/c"), desktop() + "/c"), 0);
    // The journal still says that "c" is in the fold, while the file is already at its source. The
    // undo must take that as done, not as a missing item.
    const auto report = mover().undoLast();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->skipped.isEmpty());
    // All three count, although only "a" and "b" were left to move.
    EXPECT_EQ(report->moved.size(), 3);
    for (const char* name : { "a", "b", "c" })
        EXPECT_TRUE(exists(desktop() + QLatin1Char('/') + QLatin1String(name))) << name;
    // The resumed undo must finish the batch off, or it would be offered again with nothing left
    // to put back.
    EXPECT_FALSE(mover().undoable());
}

TEST_F(MoverSafetyTest, ARetriedMoveIsRecordedBeforeItHappens)
{
    desk().build(QStringLiteral("a.txt"));
    QStringList tried;
    QList<QUrl> recorded;
    const auto report = mover([&](const QString& from, const QString& to) {
        tried.append(to);
        // Reads the journal from disk in the middle of the batch, just before the real rename, so
        // it captures what would be known if the program died at this point. The plan has one
        // item, hence entry 0.
        recorded.append(journal().stored().value().value().entries[0].destination);
        // On the first try only, another file takes the target name just before the rename. The
        // exclusive rename then fails instead of overwriting it, and the mover has to choose a new
        // name.
        if (tried.size() == 1)
            TreeBuilder(QFileInfo(to).path()).file(QFileInfo(to).fileName(), "someone else's");
        return FileOps::exclusiveRename(from, to);
    }).execute(intoF({ QStringLiteral("a.txt") }));
    ASSERT_TRUE(report);
    // Stops the test here if there was no retry, because the checks below read index 1 of both
    // lists.
    ASSERT_EQ(tried.size(), 2);
    EXPECT_EQ(recorded[1], url(tried[1])) << "the new name is on disk before the retry";
    EXPECT_EQ(QFileInfo(tried[1]).fileName(), QStringLiteral("a 2.txt"));
}

TEST_F(MoverSafetyTest, ARetryThatCannotBeRecordedIsNeverMade)
{
    desk().build(QStringLiteral("a.txt\nb.txt"));
    int renames = 0;
    const auto report = mover([&](const QString& from, const QString& to) {
        // The first target name gets taken and the support folder becomes a plain file in the same
        // step. The mover then needs a new name but cannot write it to the journal.
        if (++renames == 1) {
            TreeBuilder(QFileInfo(to).path()).file(QFileInfo(to).fileName(), "someone else's");
            breakSupport();
        }
        return FileOps::exclusiveRename(from, to);
    }).execute(intoF({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    ASSERT_TRUE(report);
    // One call in total: neither the retry of "a.txt" nor a first try of "b.txt" may reach the
    // rename function.
    EXPECT_EQ(renames, 1);
    EXPECT_TRUE(report->moved.isEmpty());
    // The two reasons differ: "a.txt" carries the journal failure itself, while "b.txt" was not
    // tried because the batch had stopped.
    EXPECT_EQ(report->skipped,
        (QList<Skipped> { { onDesk(QStringLiteral("a.txt")), BrimcoveError::journalUnwritable().description() },
            { onDesk(QStringLiteral("b.txt")), MoveReasons::stopped } }));
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a.txt")));
}

TEST_F(MoverSafetyTest, ADropFromARealOtherFileSystemIsRefusedBeforeTheJournal)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/brimcove-drop-XXXXXX"));
    struct stat here {
    }, there {};
    desk().build(QStringLiteral("Brimcove/Work/"));
    // Equal device numbers mean that both folders are on one file system, where a rename between
    // them could work. The case cannot be set up then, so the test is skipped.
    if (!other.isValid() || ::stat(qPrintable(other.path()), &there) != 0 || ::stat(qPrintable(desktop()), &here) != 0
        || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    TreeBuilder(other.path()).file(QStringLiteral("far.txt"), "far");
    const QUrl far = url(other.path() + QStringLiteral("/far.txt"));
    const Fold work { url(fold(QStringLiteral("Work"))), std::nullopt, QStringLiteral("Work") };
    const auto report = mover().move({ far }, work);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->skipped, (QList<Skipped> { { far, MoveReasons::otherVolume } }));
    // No earlier batch ran in this test, so a journal file here could only come from the refused
    // drop.
    EXPECT_FALSE(exists(journalPath()));
    EXPECT_EQ(contents(other.path() + QStringLiteral("/far.txt")), "far");
}

TEST_F(MoverSafetyTest, UndoPutsBackOnlyFromAFoldOrTheDesktop)
{
    desk().build(QStringLiteral("a"));
    ASSERT_TRUE(mover().execute(intoF({ QStringLiteral("a") })));
    // The fold is moved out of the folds root and a link put in its place: the item is still
    // reachable through the recorded path, but no longer in a fold.
    const QString moved = path(QStringLiteral("elsewhere"));
    ASSERT_EQ(::rename(qPrintable(fold(QStringLiteral("F"))), qPrintable(moved)), 0);
    ASSERT_EQ(::symlink(qPrintable(moved), qPrintable(fold(QStringLiteral("F")))), 0);
    const auto report = mover().undoLast();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->moved.isEmpty());
    // The skipped item is listed under its recorded place in the fold, not under the folder the
    // link leads to.
    EXPECT_EQ(report->skipped, (QList<Skipped> { { inFold(QStringLiteral("F"), "a"), MoveReasons::notWherePut } }));
    EXPECT_TRUE(exists(moved + QStringLiteral("/a")));
}

TEST_F(MoverSafetyTest, UndecodableNamesGoBackToTheDesktopAndReturnOnUndo)
{
    // In UTF-8 the bytes E9 and EF each open a three-byte sequence, but "." and "v" cannot
    // continue one, so neither name can be decoded.
    const QByteArray raw("caf\xe9.txt");
    const QByteArray taken("na\xefve.txt");
    desk().build(QStringLiteral("Brimcove/Work/"));
    TreeBuilder(fold(QStringLiteral("Work"))).rawFile(raw).rawFile(taken);
    desk().rawFile(taken); // already on the Desktop: never numbered, so it stays
    // Looks a name up by its raw bytes. Passing it through QString could change the undecodable
    // byte and test for a different file.
    const auto rawExists = [](const QString& folder, const QByteArray& name) {
        struct stat status {
        };
        return ::lstat((QFile::encodeName(folder) + '/' + name).constData(), &status) == 0;
    };
    const Fold work { url(fold(QStringLiteral("Work"))), std::nullopt, QStringLiteral("Work") };
    const auto items = FoldStore::everyVisibleEntry(work.url);
    ASSERT_TRUE(items);
    // Both names must be listed even though they cannot be decoded; otherwise the move below would
    // have nothing to act on.
    ASSERT_EQ(items->size(), 2);
    const auto report = mover().moveToDesktop(*items, work);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->moved.size(), 1);
    ASSERT_EQ(report->skipped.size(), 1);
    // The address is built from the encoded bytes, so the report must identify the exact file and
    // not a version with replaced characters.
    EXPECT_EQ(report->skipped[0].url, FileOps::urlOfEncodedPath(QFile::encodeName(fold("Work")) + '/' + taken));
    EXPECT_TRUE(rawExists(desktop(), raw));
    EXPECT_FALSE(rawExists(fold(QStringLiteral("Work")), raw));
    EXPECT_TRUE(rawExists(fold(QStringLiteral("Work")), taken));

    const auto undone = mover().undoLast();
    ASSERT_TRUE(undone);
    // Only the item that moved is in the batch; the skipped one never left the fold, so the undo
    // has one item to return.
    EXPECT_EQ(undone->moved.size(), 1);
    EXPECT_TRUE(rawExists(fold(QStringLiteral("Work")), raw));
    EXPECT_FALSE(rawExists(desktop(), raw));
}

} // namespace

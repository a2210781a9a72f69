/*
 * Checks moves that a user starts by dropping items: move() brings them into a fold,
 * moveToDesktop() takes them out, and undoLast() puts them back. Problems with one item land in
 * the report's skipped list with a reason while the others go on, but a fold that is not there
 * fails the whole call. Each test builds a small tree, runs the mover on it and compares the full
 * report, including its order.
 */
#include "MoverFixture.h"
#include "Tidy/FileMover.h"
#include "Tidy/MoveReasons.h"

#include <cerrno>

#include <sys/stat.h>

namespace
{

using Moved = MoveReport::Moved;
using Skipped = MoveReport::Skipped;

class FileMoverDropTest : public MoverTest
{
protected:
    // Only describes the fold and does not create it; a test that wants it on disk has to build
    // it. The empty second member sets it apart from a portal, which carries an id there.
    Fold work() const { return { url(fold(QStringLiteral("Work"))), std::nullopt, QStringLiteral("Work") }; }
    QUrl at(const QString& relative) const { return url(desktop() + QLatin1Char('/') + relative); }
    QUrl inWork(const QString& name) const { return url(fold(QStringLiteral("Work")) + QLatin1Char('/') + name); }
};

TEST_F(FileMoverDropTest, APortalTakesNothing)
{
    desk().build(QStringLiteral("a\nb"));
    const Fold portal { url(home()), QUuid::createUuid(), QStringLiteral("Home") };
    const QString reason = BrimcoveError::portalReadOnly(QStringLiteral("Home")).description();
    // Both operations have the same signature, so one loop shows that a portal neither takes items
    // nor gives them up.
    for (const auto& operation : { &FileMover::move, &FileMover::moveToDesktop }) {
        const auto report = (mover().*operation)({ at(QStringLiteral("a")), at(QStringLiteral("b")) }, portal);
        ASSERT_TRUE(report);
        EXPECT_EQ(*report,
            (MoveReport { {}, { { at(QStringLiteral("a")), reason }, { at(QStringLiteral("b")), reason } }, {} }));
    }
    // A batch in which everything is refused leaves no trace, not even the folder for the journal.
    EXPECT_FALSE(exists(support()));
}

TEST_F(FileMoverDropTest, EachDroppedItemIsCheckedInTurn)
{
    // Work already holds a Photos.2023 and a Tool.app, so the two dropped folders of those names
    // have to be renamed on arrival.
    desk().build(QStringLiteral(R"(
        Brimcove/Work/inside.txt
        Brimcove/Work/Photos.2023/
        link -> Brimcove/Work/inside.txt
        file.txt = f
        Photos.2023/
        Tool.app/
        Brimcove/Work/Tool.app/
    )"));
    // Two folders, because the names differ only in case and are meant to meet for the first time
    // inside the fold.
    TreeBuilder(home()).build(QStringLiteral("A/Notes.txt = first\nB/notes.TXT = second"));
    // A named pipe exists but is neither a file nor a folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(desktop() + QStringLiteral("/pipe")).constData(), 0600), 0);
    // Items 0 to 6 are each refused for their own reason and 7 to 11 are moved. Dropping the fold
    // itself or the Desktop that contains it would put a folder inside itself.
    const QList<QUrl> items { QUrl(QStringLiteral("https://example.org/x.txt")), at(QStringLiteral("missing")),
        at(QStringLiteral("link")), at(QStringLiteral("pipe")), inWork(QStringLiteral("inside.txt")),
        url(fold(QStringLiteral("Work"))), url(desktop()), at(QStringLiteral("file.txt")),
        url(home() + QStringLiteral("/A/Notes.txt")), url(home() + QStringLiteral("/B/notes.TXT")),
        at(QStringLiteral("Photos.2023")), at(QStringLiteral("Tool.app")) };
    const auto report = mover().move(items, work());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->skipped,
        (QList<Skipped> { { items[0], MoveReasons::notLocal }, { items[1], MoveReasons::gone },
            { items[2], MoveReasons::notFileOrFolder }, { items[3], MoveReasons::notFileOrFolder },
            { items[4], MoveReasons::alreadyInFold }, { items[5], MoveReasons::intoItself },
            { items[6], MoveReasons::intoItself } }));
    // The number goes before the ending, and names are compared without regard to case: notes.TXT
    // meets the Notes.txt moved just before it and becomes "notes 2.TXT". In a plain folder the
    // dot starts no ending, hence "Photos.2023 2", while .app is kept as one in "Tool 2.app".
    EXPECT_EQ(report->moved,
        (QList<Moved> { { items[7], inWork(QStringLiteral("file.txt")) },
            { items[8], inWork(QStringLiteral("Notes.txt")) }, { items[9], inWork(QStringLiteral("notes 2.TXT")) },
            { items[10], inWork(QStringLiteral("Photos.2023 2")) },
            { items[11], inWork(QStringLiteral("Tool 2.app")) } }));
    EXPECT_EQ(MoveReasons::notLocal, QStringLiteral("It is a link, not a file on this computer."));
    // Only the five moved items count for the undo, not the seven that were skipped.
    EXPECT_EQ(mover().undoable(), (FileMover::Undoable { *report->batchID, 5 }));
}

TEST_F(FileMoverDropTest, ADropFromAnotherFileSystemIsRefused)
{
    desk().build(QStringLiteral("a\nb\nBrimcove/Work/"));
    // The function given to the mover answers each attempt with EXDEV, the error for a rename
    // across file systems, so the test needs no second one.
    const auto report = mover([](const QString&, const QString&) {
        return EXDEV;
    }).move({ at(QStringLiteral("a")), at(QStringLiteral("b")) }, work());
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->moved.isEmpty());
    EXPECT_EQ(report->skipped,
        (QList<Skipped> { { at(QStringLiteral("a")), QStringLiteral("It is on a different volume.") },
            { at(QStringLiteral("b")), QStringLiteral("It is on a different volume.") } }));
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a")));
    // A batch that moved nothing must not be offered for undo.
    EXPECT_FALSE(mover().undoable());
}

TEST_F(FileMoverDropTest, AMissingFoldIsAnError)
{
    // Work is not there at all, and Alias is a link that leads back to the Desktop. A link in the
    // fold's place counts as a missing fold, so files are not sent wherever it points.
    desk().build(QStringLiteral("a\nBrimcove/Other/\nBrimcove/Alias -> .."));
    const Fold alias { url(fold(QStringLiteral("Alias"))), std::nullopt, QStringLiteral("Alias") };
    for (const Fold& target : { work(), alias }) {
        EXPECT_EQ(mover().move({ at(QStringLiteral("a")) }, target),
            std::unexpected(BrimcoveError::foldMissing(target.name)));
        EXPECT_EQ(mover().moveToDesktop({ at(QStringLiteral("a")) }, target),
            std::unexpected(BrimcoveError::foldMissing(target.name)));
    }
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a")));
}

TEST_F(FileMoverDropTest, EmptyingAFoldAndUndoingItRestoresTheFold)
{
    desk().build(QStringLiteral(R"(
        Report.pdf = on the desktop
        Brimcove/Work/Report.pdf = from the fold
        Brimcove/Work/Plans/
        Brimcove/Work/shortcut -> Plans
        Brimcove/Other/elsewhere.txt
    )"));
    // The fourth item does not exist and the fifth lies in another fold. Both get the same reason,
    // since neither is in the fold being emptied.
    const QList<QUrl> items { inWork(QStringLiteral("Report.pdf")), inWork(QStringLiteral("Plans")),
        inWork(QStringLiteral("shortcut")), inWork(QStringLiteral("deleted")),
        url(fold(QStringLiteral("Other")) + QStringLiteral("/elsewhere.txt")) };
    const auto report = mover().moveToDesktop(items, work());
    ASSERT_TRUE(report);
    // A link may leave a fold although move() refuses to bring one in, and the link itself
    // travels, not its target. Report.pdf meets a file of that name on the Desktop and becomes
    // "Report 2.pdf".
    EXPECT_EQ(report->moved,
        (QList<Moved> { { items[0], at(QStringLiteral("Report 2.pdf")) }, { items[1], at(QStringLiteral("Plans")) },
            { items[2], at(QStringLiteral("shortcut")) } }));
    EXPECT_EQ(report->skipped,
        (QList<Skipped> { { items[3], MoveReasons::notInFold }, { items[4], MoveReasons::notInFold } }));
    EXPECT_EQ(contents(desktop() + QStringLiteral("/Report.pdf")), "on the desktop");
    EXPECT_TRUE(report->batchID);

    const auto undone = mover().undoLast();
    ASSERT_TRUE(undone);
    // Undo runs backwards, last move first, with source and target swapped. "Report 2.pdf" gets
    // its old name back in the fold.
    EXPECT_EQ(undone->moved,
        (QList<Moved> { { at(QStringLiteral("shortcut")), items[2] }, { at(QStringLiteral("Plans")), items[1] },
            { at(QStringLiteral("Report 2.pdf")), items[0] } }));
    EXPECT_EQ(contents(fold(QStringLiteral("Work")) + QStringLiteral("/Report.pdf")), "from the fold");
    EXPECT_TRUE(QFileInfo(fold(QStringLiteral("Work")) + QStringLiteral("/shortcut")).isSymLink());
}

} // namespace

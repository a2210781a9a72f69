/*
 * Exercises the store of folds against real folders in a temporary home: listing folds and their
 * entries, creating and renaming folds, renaming items and sending them to the trash. Trees are
 * built from short text descriptions, the store acts on them, and both the answer and what is left
 * on disk are checked. Failures that are hard to provoke come from functions passed in for the
 * rename and trash steps. Many tables start each case from an emptied Desktop, so cases do not
 * affect one another.
 */
#include "Folds/FoldStore.h"
#include "Base/FileUrls.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The same visible name in two Unicode spellings: one letter with its accent, or an e followed by
// a combining accent. On Linux these are two different file names, so the store itself has to
// treat them as one.
const QString cafeComposed = QStringLiteral("Caf\u00E9");
const QString cafeDecomposed = QStringLiteral("Cafe\u0301");

// Gives the tests a Desktop with a root folder for folds, and short ways to name folds and build a
// store. The helpers work out paths anew on each call, so they stay right after the Desktop has
// been emptied.
class FoldStoreTest : public TempHome
{
    // Full paths as raw bytes, since a QString could not carry these names back to the file system
    // unchanged.
    QList<QByteArray> m_undecodable;

protected:
    // The temporary folder cannot remove names that do not decode, so tests take them away.
    void TearDown() override
    {
        // unlink handles files and fails on a folder, in which case rmdir is tried; that one needs
        // the folder to be empty.
        for (const QByteArray& path : m_undecodable)
            if (::unlink(path.constData()) != 0)
                ::rmdir(path.constData());
    }
    // Only notes the path for removal and returns it; making the file or folder is left to the
    // caller. A path that is never created does no harm, as the results of the removal are not
    // checked.
    QByteArray undecodable(const QString& folder, const QByteArray& name)
    {
        m_undecodable.append(QFile::encodeName(folder) + '/' + name);
        return m_undecodable.back();
    }

    QString foldsRoot() const { return desktop() + QStringLiteral("/Brimcove"); }
    // Empties the Desktop between the cases of a table.
    void reset() const
    {
        // This removes the Desktop folder itself, not just its contents, so it has to be made
        // again. That also brings it back after a test has deleted it.
        QDir(desktop()).removeRecursively();
        QDir().mkpath(desktop());
    }
    TreeBuilder tree() const { return TreeBuilder(foldsRoot()); }
    QUrl foldUrl(const QString& name) const { return url(foldsRoot() + QLatin1Char('/') + name); }
    Fold fold(const QString& name) const { return { foldUrl(name), std::nullopt, name }; }
    // Takes the rename step as a parameter, so that a test can count the calls or return an error
    // code such as EXDEV without needing a second volume.
    FoldStore store(FileOps::RenameFunction rename = FileOps::exclusiveRename) const
    {
        return { { url(desktop()), url(dataHome() + QStringLiteral("/Brimcove")) }, std::move(rename) };
    }
    // Includes hidden names, so leftovers of a failed step would show. The sort is by character
    // code, with capitals first: Other comes before work.
    QStringList rootListing() const
    {
        QStringList names = QDir(foldsRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    static QStringList names(const QList<Fold>& folds)
    {
        QStringList result;
        for (const Fold& f : folds)
            result.append(f.name);
        return result;
    }
};

TEST(FoldTest, IdentifierIsTheNameOrThePortalsUpperCaseUuid)
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5}"));
    const Fold portal { QUrl::fromLocalFile(QStringLiteral("/tmp/x")), uuid, QStringLiteral("Work") };
    // Written in upper case although the text parsed above is lower case. The prefix keeps the
    // identifier of a portal apart from that of a plain fold, which is just its name.
    EXPECT_EQ(portal.id(), QStringLiteral("portal:6F1C2D3E-4A5B-4C6D-8E7F-90A1B2C3D4E5"));
    EXPECT_EQ((Fold { QUrl::fromLocalFile(QStringLiteral("/tmp/Work")), std::nullopt, QStringLiteral("Work") }.id()),
        QStringLiteral("Work"));
    // Same URL and name, yet not equal: the UUID is part of what a fold is.
    EXPECT_NE(portal, (Fold { portal.url, std::nullopt, portal.name }));
}

TEST_F(FoldStoreTest, FoldsAreVisiblePlainFoldersInNameOrder)
{
    // Only the first three are folds. The others each fail for one reason: the prefix kept for
    // portal identifiers, the .app ending, being a file, a leading dot, being listed in .hidden,
    // or being a link.
    tree().build(QStringLiteral(R"(
        File 10/
        File 2/
        file 3/
        portal:x/
        Tool.app/
        Notes.txt
        .Secret/
        Private/
        Linked -> ../Elsewhere
        Dangling -> missing
        .hidden = Private
    )"));
    // Gives Linked a real folder to point at, so it is left out for being a link and not for being
    // broken.
    TreeBuilder(desktop()).folder(QStringLiteral("Elsewhere"));
    // The byte 0xff does not occur in valid UTF-8, so this folder has no name that could be
    // decoded and encoded back to the same bytes.
    ASSERT_EQ(::mkdir(undecodable(foldsRoot(), "Bad\xff").constData(), 0755), 0);

    const QList<Fold> folds = store().folds();
    // Numbers count by value and case is ignored, which puts File 2 first and file 3 before File
    // 10.
    EXPECT_EQ(
        names(folds), (QStringList { QStringLiteral("File 2"), QStringLiteral("file 3"), QStringLiteral("File 10") }));
    ASSERT_FALSE(folds.isEmpty());
    EXPECT_EQ(folds.front(), fold(QStringLiteral("File 2")));
}

TEST_F(FoldStoreTest, FoldsAreEmptyWhenTheRootIsMissingOrUnusable)
{
    EXPECT_TRUE(store().folds().isEmpty());
    TreeBuilder(root()).folder(QStringLiteral("Outside/Work"));
    // The root is now a link leading out of the Desktop. It holds a folder Work that would be
    // listed if the link were followed.
    TreeBuilder(desktop()).symlink(QStringLiteral("Brimcove"), root() + QStringLiteral("/Outside"));
    EXPECT_TRUE(store().folds().isEmpty());
}

TEST_F(FoldStoreTest, VisibleEntriesKeepLinksAndLeaveOutHiddenAndUndecodableNames)
{
    tree().build(QStringLiteral(R"(
        Work/b.txt
        Work/a 10.txt
        Work/a 9.txt
        Work/.dot
        Work/Sub/
        Work/Listed.txt
        Work/Dangling -> nowhere
        Work/.hidden = Listed.txt
    )"));
    TreeBuilder(foldsRoot() + QStringLiteral("/Work")).rawFile("raw\xff.txt");
    // The file exists already; this call is only there to have it removed at the end.
    undecodable(foldsRoot() + QStringLiteral("/Work"), "raw\xff.txt");
    const auto entries = FoldStore::visibleEntries(foldUrl(QStringLiteral("Work")));
    ASSERT_TRUE(entries.has_value());
    QList<QUrl> expected;
    // Unlike the list of folds, the entries keep links, even one whose target is missing.
    // Listed.txt is left out by .hidden, .dot by its name, and a 9 precedes a 10 by number.
    for (const char* name : { "a 9.txt", "a 10.txt", "b.txt", "Dangling", "Sub" })
        expected.append(foldUrl(QStringLiteral("Work/") + QString::fromUtf8(name)));
    EXPECT_EQ(*entries, expected);
}

// Entry URLs are built without QUrl::fromLocalFile where that is safe; they must still be the
// very URLs it gives, for names that need escaping too, and in a folder whose path needs it.
TEST_F(FoldStoreTest, VisibleEntryUrlsAreTheLocalFileUrlsOfTheirPaths)
{
    // These names hold characters with a meaning in a URL. A name with a literal %20 is the
    // sharpest case: its percent sign must be escaped itself, or the URL would name "a b.txt".
    const QStringList names = { QStringLiteral("plain.txt"), QStringLiteral("100% done.txt"),
        QStringLiteral("a%20b.txt"), QStringLiteral("Hash#and?mark.txt"), QStringLiteral("[x] {y} ;z=1&2.txt"),
        cafeComposed + QStringLiteral(".pdf"), QStringLiteral("\u65e5\u672c.txt"), QStringLiteral("tab\there") };
    for (const QString& folder : { QStringLiteral("Work"), QStringLiteral("50% #1") }) {
        for (const QString& name : names)
            TreeBuilder(foldsRoot()).file(folder + QLatin1Char('/') + name);
        const auto entries = FoldStore::visibleEntries(foldUrl(folder));
        ASSERT_TRUE(entries.has_value()) << folder.toStdString();
        QList<QUrl> expected;
        for (const QString& name : names)
            expected.append(QUrl::fromLocalFile(foldsRoot() + QLatin1Char('/') + folder + QLatin1Char('/') + name));
        // Both lists are put in the same order by path, because the display order of the entries
        // is not what is tested here.
        std::sort(expected.begin(), expected.end(), [](const QUrl& a, const QUrl& b) { return a.path() < b.path(); });
        QList<QUrl> listed = *entries;
        std::sort(listed.begin(), listed.end(), [](const QUrl& a, const QUrl& b) { return a.path() < b.path(); });
        EXPECT_EQ(listed, expected) << folder.toStdString();
        // Compares the written form as well, as the URL is turned into a path and built again from
        // it.
        for (const QUrl& entry : listed)
            EXPECT_EQ(entry.toString(), QUrl::fromLocalFile(entry.toLocalFile()).toString());
    }
}

TEST_F(FoldStoreTest, EntryUrlsAreTheFolderUrlWithTheNameAppended)
{
    // The root folder: no "//name" (a host) may come of it.
    const auto atRoot = FoldStore::visibleEntries(QUrl::fromLocalFile(QStringLiteral("/")));
    ASSERT_TRUE(atRoot);
    ASSERT_FALSE(atRoot->isEmpty());
    // An item of the root folder has the path "/name", with exactly one slash. With a second one
    // in front, the name would be read as a host and the path would be lost.
    for (const QUrl& entry : *atRoot) {
        EXPECT_TRUE(entry.host().isEmpty()) << entry.toString().toStdString();
        EXPECT_EQ(entry.path().count(QLatin1Char('/')), 1) << entry.toString().toStdString();
    }
    // A folder given with "..": its items are named below it as given, as renaming answers them.
    tree().build(QStringLiteral("Work/a.txt\nOther/"));
    // The ".." must be kept as it is. If listing tidied the path and renaming did not, one file
    // would have two URLs, and comparing them would fail.
    const QUrl given = foldUrl(QStringLiteral("Other/../Work"));
    const Fold work { given, std::nullopt, QStringLiteral("Work") };
    const auto entries = FoldStore::visibleEntries(given);
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, QList<QUrl> { FileUrls::appending(given, QStringLiteral("a.txt")) });
    const auto renamed = store().renameItem(entries->first(), work, QStringLiteral("b.txt"));
    ASSERT_TRUE(renamed);
    // The URL answered by the rename has to equal the one a new listing gives, so the renamed item
    // can be found again in the list.
    EXPECT_EQ(FoldStore::visibleEntries(given).value(), QList<QUrl> { *renamed });
}

TEST_F(FoldStoreTest, VisibleEntriesFailWithACompleteSentence)
{
    const auto remote = FoldStore::visibleEntries(QUrl(QStringLiteral("https://example.org/share")));
    ASSERT_FALSE(remote.has_value());
    // A URL that is not local is refused by kind, and the message uses the last part of its path
    // as the name.
    EXPECT_EQ(remote.error(), Failure(BrimcoveError::notAFolder(QStringLiteral("share"))));

    const auto missing = FoldStore::visibleEntries(foldUrl(QStringLiteral("Gone")));
    ASSERT_FALSE(missing.has_value());
    // The error keeps the code as well as the text. The reason comes from strerror, so the
    // expected sentence is built from it in the same way.
    EXPECT_EQ(missing.error(),
        Failure(PlatformError { ENOENT,
            QStringLiteral("The folder “Gone” could not be read: ") + QString::fromLocal8Bit(std::strerror(ENOENT))
                + QLatin1Char('.') }));
}

TEST_F(FoldStoreTest, CreateFoldTakesTheFirstFreeName)
{
    // Taken names count up from 2 until one is free. A name is taken by a file, a broken link or a
    // reserved name just as by a folder, and it is compared without regard to case or Unicode
    // spelling: WORK becomes WORK 2 beside Work. A name with nothing usable in it, such as "
    // ...", becomes Fold, and slashes and colons turn into hyphens.
    const struct {
        const char* tree;
        QString typed;
        QSet<QString> reserved;
        QString created;
    } cases[] = {
        { "", QStringLiteral("  ..."), {}, QStringLiteral("Fold") },
        { "Fold/", QString(), {}, QStringLiteral("Fold 2") },
        { "Fold/\nFold 2/", QStringLiteral("Fold"), {}, QStringLiteral("Fold 3") },
        { "Fold", QStringLiteral("Fold"), {}, QStringLiteral("Fold 2") },
        { "", QStringLiteral("work"), { QStringLiteral("Work") }, QStringLiteral("work 2") },
        { "Notes -> missing", QStringLiteral("Notes"), {}, QStringLiteral("Notes 2") },
        { "Work/", QStringLiteral("WORK"), {}, QStringLiteral("WORK 2") },
        { "Caf\u00E9/", cafeDecomposed, {}, cafeDecomposed + QStringLiteral(" 2") },
        { "", QStringLiteral("My/Fold:"), {}, QStringLiteral("My-Fold-") },
    };
    for (const auto& c : cases) {
        reset();
        tree().build(QString::fromUtf8(c.tree));
        const auto created = store().createFold(c.typed, c.reserved);
        ASSERT_TRUE(created.has_value()) << c.typed.toStdString();
        EXPECT_EQ(*created, fold(c.created)) << c.typed.toStdString();
        // The new fold has to be listed as well, so a created name must also pass the rules for
        // visible folds.
        EXPECT_TRUE(store().folds().contains(*created)) << c.typed.toStdString();
    }
}

TEST_F(FoldStoreTest, CreateFoldReportsWhatStoppedIt)
{
    // A plain file sits where the root folder should be, so no fold can be made there; this is
    // reported as its own case and not as a file system error.
    TreeBuilder(desktop()).file(QStringLiteral("Brimcove"));
    EXPECT_EQ(
        store().createFold(QStringLiteral("Work"), {}), std::unexpected(BrimcoveError::foldsRootOutsideDesktop()));

    reset();
    // Common file systems allow 255 bytes for a name, so 300 letters pass the cleaning of the name
    // and fail only when the folder is made.
    const QString tooLong(300, QLatin1Char('x'));
    const auto created = store().createFold(tooLong, {});
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error().kind(), BrimcoveError::Case::fileSystem);
    // Only the beginning is compared, as the rest is the system's own wording of the reason.
    EXPECT_TRUE(created.error().description().startsWith(QStringLiteral("The fold could not be created: The folder “")
        + tooLong + QStringLiteral("” could not be created: ")));

    QDir(desktop()).removeRecursively();
    EXPECT_EQ(store().createFold(QStringLiteral("Work"), {}),
        std::unexpected(BrimcoveError::fileSystem(
            QStringLiteral("The fold could not be created: The Desktop folder “") + desktop() + "” is missing.")));
    EXPECT_FALSE(QFileInfo::exists(desktop())) << "the Desktop is the user's to make";
}

TEST_F(FoldStoreTest, RenameLeavesTheFoldAloneWhenTheNameDoesNotChange)
{
    // Two kinds of non-change: the same name in either Unicode spelling, and input with no usable
    // name left in it. Both answer with the fold as it was and do not count as errors.
    for (const QString& typed : { cafeComposed, cafeDecomposed, QStringLiteral(" \t"), QStringLiteral("..") }) {
        reset();
        tree().build(QStringLiteral("Caf\u00E9/a.txt"));
        int renames = 0;
        const auto renamed
            = store([&](const QString&, const QString&) { return ++renames, 0; }).rename(fold(cafeComposed), typed);
        EXPECT_EQ(renamed, fold(cafeComposed)) << typed.toStdString();
        EXPECT_EQ(renames, 0);
        EXPECT_EQ(rootListing(), QStringList { cafeComposed });
    }
}

TEST_F(FoldStoreTest, RenameMovesTheFolderOrSaysWhy)
{
    const QString other = QStringLiteral("Other");
    // Changing only the case of the fold's own name is allowed, but OTHER clashes with the
    // existing Other. The two injected codes stand for what only the rename itself can find out:
    // EEXIST for a name taken although the check before it found it free, and EXDEV for a move
    // across volumes. In the failing cases both folders must still be there.
    const struct {
        QString typed;
        int renameResult; // what an injected rename reports; -1 for the real one
        std::expected<Fold, BrimcoveError> result;
        QStringList after;
    } cases[] = {
        { QStringLiteral("work"), -1, Fold { foldUrl(QStringLiteral("work")), std::nullopt, QStringLiteral("work") },
            { other, QStringLiteral("work") } },
        { QStringLiteral("Desk: Work"), -1,
            Fold { foldUrl(QStringLiteral("Desk- Work")), std::nullopt, QStringLiteral("Desk- Work") },
            { QStringLiteral("Desk- Work"), other } },
        { other, -1, std::unexpected(BrimcoveError::nameTaken(other)), { other, QStringLiteral("Work") } },
        { QStringLiteral("OTHER"), -1, std::unexpected(BrimcoveError::nameTaken(QStringLiteral("OTHER"))),
            { other, QStringLiteral("Work") } },
        { QStringLiteral("New"), EEXIST, std::unexpected(BrimcoveError::nameTaken(QStringLiteral("New"))),
            { other, QStringLiteral("Work") } },
        { QStringLiteral("New"), EXDEV,
            std::unexpected(
                BrimcoveError::fileSystem(QStringLiteral("“Work” was not renamed. It is on a different volume."))),
            { other, QStringLiteral("Work") } },
    };
    for (const auto& c : cases) {
        reset();
        tree().build(QStringLiteral("Work/w.txt = work\nOther/o.txt = other"));
        // A negative number picks the real rename. Otherwise the code is copied into the function,
        // which returns it without touching the disk.
        const FoldStore s = c.renameResult < 0
            ? store()
            : store([result = c.renameResult](const QString&, const QString&) { return result; });
        EXPECT_EQ(s.rename(fold(QStringLiteral("Work")), c.typed), c.result) << c.typed.toStdString();
        EXPECT_EQ(rootListing(), c.after) << c.typed.toStdString();
        // The other fold must keep its file, which shows that a clash did not replace or merge the
        // folder.
        EXPECT_TRUE(QFile::exists(foldsRoot() + QStringLiteral("/Other/o.txt")));
    }
}

TEST_F(FoldStoreTest, RenameRefusesPortalsAndMissingFolds)
{
    tree().build(QStringLiteral("Work/"));
    // The portal points at a folder that exists, so the refusal comes from its being a portal and
    // not from a missing path.
    const Fold portal { url(desktop()), QUuid::createUuid(), QStringLiteral("Desk") };
    EXPECT_EQ(store().rename(portal, QStringLiteral("X")),
        std::unexpected(BrimcoveError::portalReadOnly(QStringLiteral("Desk"))));
    EXPECT_EQ(store().rename(fold(QStringLiteral("Gone")), QStringLiteral("X")),
        std::unexpected(BrimcoveError::foldMissing(QStringLiteral("Gone"))));
    // Work/a does not exist, and still the answer is about the portal: that check comes before the
    // item is looked at.
    EXPECT_EQ(store().renameItem(foldUrl(QStringLiteral("Work/a")), portal, QStringLiteral("b")),
        std::unexpected(BrimcoveError::portalReadOnly(QStringLiteral("Desk"))));
    EXPECT_EQ(rootListing(), QStringList { QStringLiteral("Work") });
}

TEST_F(FoldStoreTest, RenameItem)
{
    const Fold work = fold(QStringLiteral("Work"));
    const QUrl item = foldUrl(QStringLiteral("Work/a.txt"));
    // An item has to lie directly in the fold, so deep.txt in a subfolder is answered like one
    // that is gone. A blank name answers the item unchanged, and a change of case alone is a real
    // rename.
    const struct {
        QUrl item;
        QString typed;
        std::expected<QUrl, BrimcoveError> result;
    } cases[] = {
        { item, QStringLiteral("c.txt"), foldUrl(QStringLiteral("Work/c.txt")) },
        { item, QStringLiteral("A.txt"), foldUrl(QStringLiteral("Work/A.txt")) },
        { item, QStringLiteral("  "), item },
        { item, QStringLiteral("b.txt"), std::unexpected(BrimcoveError::nameTaken(QStringLiteral("b.txt"))) },
        { foldUrl(QStringLiteral("Work/gone.txt")), QStringLiteral("c.txt"),
            std::unexpected(BrimcoveError::fileSystem(QStringLiteral("“gone.txt” is no longer in “Work”."))) },
        { foldUrl(QStringLiteral("Work/Sub/deep.txt")), QStringLiteral("c.txt"),
            std::unexpected(BrimcoveError::fileSystem(QStringLiteral("“deep.txt” is no longer in “Work”."))) },
        // Spelt as if in the fold, but the link takes the path to a file outside it.
        { foldUrl(QStringLiteral("Work/Link/../a.txt")), QStringLiteral("c.txt"),
            std::unexpected(BrimcoveError::fileSystem(QStringLiteral("“a.txt” is no longer in “Work”."))) },
    };
    // Lies beside the Desktop, so emptying the Desktop between cases leaves it alone and it is
    // built only once.
    TreeBuilder(root()).build(QStringLiteral("Outside/Deep/\nOutside/a.txt = outside"));
    for (const auto& c : cases) {
        reset();
        tree().build(QStringLiteral("Work/a.txt = a\nWork/b.txt = b\nWork/Sub/deep.txt"));
        // Following Work/Link/../a.txt goes to Outside/Deep and then up to Outside, where another
        // a.txt exists. Tidying the text first would give Work/a.txt and rename the wrong file.
        tree().symlink(QStringLiteral("Work/Link"), root() + QStringLiteral("/Outside/Deep"));
        EXPECT_EQ(store().renameItem(c.item, work, c.typed), c.result) << c.typed.toStdString();
        if (c.result) {
            EXPECT_TRUE(QFile::exists(FileOps::localPath(*c.result)));
        }
        EXPECT_TRUE(QFile::exists(foldsRoot() + QStringLiteral("/Work/b.txt")));
        // Checked in each case, so a rename that went through the link would be noticed here.
        EXPECT_TRUE(QFile::exists(root() + QStringLiteral("/Outside/a.txt")));
    }
}

TEST_F(FoldStoreTest, TrashReportsEachItemThatStayedInOrder)
{
    tree().build(QStringLiteral("Work/one.txt = 1\nWork/three.txt = 3"));
    const QUrl one = foldUrl(QStringLiteral("Work/one.txt"));
    // Has no file behind it. The store must find this out itself, since the trash function below
    // would answer with another text.
    const QUrl two = foldUrl(QStringLiteral("Work/two.txt"));
    const QUrl three = foldUrl(QStringLiteral("Work/three.txt"));
    const QString refusal = QStringLiteral("“three.txt” could not be moved to the Trash: Permission denied.");
    // Refuses one item and moves the others for real, so success, refusal and absence can be told
    // apart in one call. The refusal text has to reach the report unchanged.
    const auto trashItem = [&](const QUrl& item) -> std::expected<void, PlatformError> {
        if (item == three)
            return std::unexpected(PlatformError { EACCES, refusal });
        // A stand-in trash: the desktop's own is a service above this layer.
        QDir().mkpath(root() + QStringLiteral("/Trash"));
        if (FileOps::exclusiveRename(FileOps::localPath(item), root() + QStringLiteral("/Trash/") + item.fileName())
            != 0)
            return std::unexpected(PlatformError { ENOENT, QStringLiteral("gone") });
        return {};
    };

    // Items that stay do not make the call fail: the result has a value, which lists them in the
    // order given. The refusal of one item does not undo the move of another.
    const auto skipped = store().trash({ one, two, three }, fold(QStringLiteral("Work")), trashItem);
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(*skipped,
        (QList<MoveReport::Skipped> { { two, QStringLiteral("It is no longer in this fold.") }, { three, refusal } }));
    EXPECT_FALSE(QFile::exists(FileOps::localPath(one)));
    EXPECT_TRUE(QFile::exists(FileOps::localPath(three)));
    // Reading the content back shows that the file was moved and not deleted.
    QFile trashed(root() + QStringLiteral("/Trash/one.txt"));
    ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
    EXPECT_EQ(trashed.readAll(), QByteArray("1"));
}

TEST_F(FoldStoreTest, TrashInAPortalOrAMissingFoldTouchesNothing)
{
    tree().build(QStringLiteral("Work/a.txt"));
    // Counts calls across the whole test; the check at the end covers the portal, the missing fold
    // and the path through the link together.
    int calls = 0;
    const auto trashItem = [&](const QUrl&) -> std::expected<void, PlatformError> {
        return ++calls, std::expected<void, PlatformError>();
    };
    const QUrl a = foldUrl(QStringLiteral("Work/a.txt"));
    const QUrl b = foldUrl(QStringLiteral("Work/b.txt"));
    const Fold portal { foldUrl(QStringLiteral("Work")), QUuid::createUuid(), QStringLiteral("Shared") };
    const QString reason = QStringLiteral(
        "“Shared” shows a folder where it is. Brimcove does not change that folder or move files into it.");

    // For a portal each item is reported with the same reason, even b, which does not exist, so
    // the fold is judged before its items. A missing fold is an error for the whole call instead.
    EXPECT_EQ(
        store().trash({ a, b }, portal, trashItem), (QList<MoveReport::Skipped> { { a, reason }, { b, reason } }));
    EXPECT_EQ(store().trash({ a }, fold(QStringLiteral("Gone")), trashItem),
        std::unexpected(BrimcoveError::foldMissing(QStringLiteral("Gone"))));

    // A path spelt through a link in the fold that leads out of it names no item of the fold.
    TreeBuilder(root()).build(QStringLiteral("Outside/Deep/\nOutside/a.txt"));
    tree().symlink(QStringLiteral("Work/Link"), root() + QStringLiteral("/Outside/Deep"));
    // Outside/a.txt does exist at the end of this path, so a mere test for existence would let it
    // through. The item has to be matched to the fold after links are followed.
    const QUrl outside = foldUrl(QStringLiteral("Work/Link/../a.txt"));
    EXPECT_EQ(store().trash({ outside }, fold(QStringLiteral("Work")), trashItem),
        (QList<MoveReport::Skipped> { { outside, QStringLiteral("It is no longer in this fold.") } }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(QFile::exists(FileOps::localPath(a)));
}

} // namespace

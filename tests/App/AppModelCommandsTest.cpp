/*
 * Drives the model's commands on folds, portals and items, and checks the result both on disk and
 * in the model. Each test starts from two plain folds, Work and Empty, and a folder outside the
 * Desktop that can be added as a portal. Questions, messages and trashing are recorded by the
 * fixture instead of shown or done on the real desktop. A test answers a question by calling its
 * stored reply with the index of a button. The changes counter tells whether a command refreshed
 * the model or left it alone.
 */
#include "ModelFixture.h"

#include "Folds/Portal.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace
{

class AppModelCommandsTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        tree().build(QStringLiteral(R"(
            Desktop/Brimcove/Work/a.txt
            Desktop/Brimcove/Work/b.txt
            Desktop/Brimcove/Empty/
            Shelf/s.txt
        )"));
        makeModel();
    }

    // Adds the Shelf folder as a portal and renames it if another name is wanted. It relies on the
    // new portal being last in the list of folds. The fold is looked up again by ID at the end,
    // because the copy in `added` keeps the name from before the rename.
    Fold portal(const QString& name = QStringLiteral("Shelf"))
    {
        EXPECT_TRUE(model->addPortal(url(home() + QStringLiteral("/Shelf"))).has_value());
        const Fold added = model->folds().last();
        if (added.name != name)
            model->renameFold(added, name);
        return *fold(added.id());
    }
    // The layouts are read, changed and written back as a whole, so the entries of other folds
    // stay as they were.
    void storeLayout(const QString& id, double x = 5)
    {
        auto layouts = model->settings().layouts();
        layouts.insert(id, FoldLayout::make({ x, 0, 100, 100 }, false));
        model->settings().setLayouts(layouts);
    }
    // Looks the fold up on each call and dereferences the result, so it may be used only while the
    // model lists Work. A test that removes the folder takes its copy beforehand.
    Fold work() const { return *fold(QStringLiteral("Work")); }
    QUrl inWork(const QString& name) const { return foldUrl(QStringLiteral("Work/") + name); }
    bool exists(const QString& path) const { return QFileInfo::exists(path); }
};

TEST_F(AppModelCommandsTest, CreatingAFoldRefreshesAndAvoidsPortalNames)
{
    portal(QStringLiteral("Notes"));
    const int before = changes;
    // No folder called Notes exists on disk, so the clash is with the portal's name alone, and it
    // ignores case. The typed spelling is kept and numbered: “notes” becomes “notes 2”.
    const auto made = model->createFold(QStringLiteral("notes"));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->name, QStringLiteral("notes 2"));
    EXPECT_TRUE(fold(QStringLiteral("notes 2")));
    EXPECT_EQ(changes, before + 1);

    // A folds root that is a file refuses, and nothing is refreshed.
    ASSERT_TRUE(QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively());
    tree().file(QStringLiteral("Desktop/Brimcove"));
    const auto refused = model->createFold(QStringLiteral("Untitled Fold"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), BrimcoveError::foldsRootOutsideDesktop());
    EXPECT_EQ(changes, before + 1);
}

TEST_F(AppModelCommandsTest, AddingAndRemovingAPortalLeavesItsFolderAlone)
{
    // The Desktop itself is refused as a portal, and nothing is stored.
    const auto refused = model->addPortal(url(desktop()));
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(model->settings().portals().portals.isEmpty());

    const Fold shelf = portal();
    storeLayout(shelf.id());
    model->removePortal(shelf);
    EXPECT_TRUE(model->settings().portals().portals.isEmpty());
    EXPECT_FALSE(model->settings().layouts().contains(shelf.id()));
    EXPECT_FALSE(fold(shelf.id()));
    EXPECT_TRUE(exists(home() + QStringLiteral("/Shelf/s.txt")));
    // Removing a portal deletes no files, so it asks nothing. Only the stored portal and its
    // layout go.
    EXPECT_TRUE(questions.isEmpty());

    model->removePortal(work()); // a plain fold is no portal
    EXPECT_TRUE(fold(QStringLiteral("Work")));
}

TEST_F(AppModelCommandsTest, RenamingAFoldToBlankOrItsOwnNameOnlyTogglesTheTitle)
{
    storeLayout(QStringLiteral("Work"));
    // Spaces and a line break count as blank, so the folder keeps its name and the title is hidden
    // instead.
    model->renameFold(work(), QStringLiteral("  \n "));
    EXPECT_EQ(model->settings().layouts().value(QStringLiteral("Work")).nameHidden, std::optional(true));
    model->renameFold(work(), QStringLiteral("Work"));
    // A title shown again is stored as no value, not as false.
    EXPECT_EQ(model->settings().layouts().value(QStringLiteral("Work")).nameHidden, std::nullopt);
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work"))));
    EXPECT_TRUE(messages.isEmpty());

    // Without a stored layout a blank name stores nothing.
    model->renameFold(*fold(QStringLiteral("Empty")), QStringLiteral(" "));
    EXPECT_FALSE(model->settings().layouts().contains(QStringLiteral("Empty")));
}

TEST_F(AppModelCommandsTest, RenamingAFoldMovesItsLayoutAndAPortalKeepsIt)
{
    storeLayout(QStringLiteral("Work"), 42);
    // A plain fold's ID is its name, so the layout has to move from the key Work to the key Jobs
    // or its position would be lost. A portal's ID stays the same when it is renamed, so its
    // layout stays under the same key.
    model->renameFold(work(), QStringLiteral("Jobs"));
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Jobs/a.txt"))));
    EXPECT_EQ(model->settings().layouts().value(QStringLiteral("Jobs")).frame.x, 42);
    EXPECT_FALSE(model->settings().layouts().contains(QStringLiteral("Work")));
    EXPECT_TRUE(fold(QStringLiteral("Jobs")));

    const Fold shelf = portal();
    storeLayout(shelf.id(), 7);
    model->renameFold(shelf, QStringLiteral("Reading"));
    EXPECT_EQ(fold(shelf.id())->name, QStringLiteral("Reading"));
    EXPECT_EQ(model->settings().layouts().value(shelf.id()).frame.x, 7);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AppModelCommandsTest, RenamingAFoldToAPortalNameFailsWithThePortalsName)
{
    portal(QStringLiteral("Café"));
    // This is a plain E followed by a combining acute accent. It has to match “Café” although both
    // the case and the code points differ.
    const QString decomposed = QStringLiteral("CAFE\u0301");
    for (const QString& typed : { QStringLiteral("café"), decomposed }) {
        messages.clear();
        model->renameFold(work(), typed);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].first, QStringLiteral("“Work” Was Not Renamed"));
        // The message gives the portal's own spelling, not the one that was typed.
        EXPECT_EQ(messages[0].second, BrimcoveError::nameTaken(QStringLiteral("Café")).description());
        EXPECT_TRUE(exists(foldPath(QStringLiteral("Work"))));
    }
}

TEST_F(AppModelCommandsTest, RenamingAnItem)
{
    const auto renamed = model->renameItem(inWork(QStringLiteral("a.txt")), work(), QStringLiteral("c.txt"));
    EXPECT_EQ(renamed, std::optional(inWork(QStringLiteral("c.txt"))));
    // The list was read again after the rename: a.txt is now c.txt and sorts behind b.txt.
    EXPECT_EQ(model->items().value(QStringLiteral("Work")).first().name, QStringLiteral("b.txt"));

    EXPECT_FALSE(model->renameItem(inWork(QStringLiteral("b.txt")), work(), QStringLiteral("c.txt")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, QStringLiteral("“b.txt” Was Not Renamed"));
    EXPECT_EQ(messages[0].second, BrimcoveError::nameTaken(QStringLiteral("c.txt")).description());

    const Fold shelf = portal();
    // Items in a portal are not renamed through the model: the call returns nothing and the file
    // keeps its name.
    EXPECT_FALSE(model->renameItem(url(home() + QStringLiteral("/Shelf/s.txt")), shelf, QStringLiteral("t.txt")));
    EXPECT_TRUE(exists(home() + QStringLiteral("/Shelf/s.txt")));
}

TEST_F(AppModelCommandsTest, TrashingOneItemAsksNothingAndSeveralAsk)
{
    model->trash({ inWork(QStringLiteral("a.txt")) }, work());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(trashed, QStringList { QStringLiteral("a.txt") });

    tree().file(QStringLiteral("Desktop/Brimcove/Work/c.txt"));
    const QList<QUrl> two { inWork(QStringLiteral("b.txt")), inWork(QStringLiteral("c.txt")) };
    model->trash(two, work());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].title, QStringLiteral("Move 2 Items to the Trash?"));
    EXPECT_EQ(questions[0].message,
        QStringLiteral("They stay in the Trash until you empty it, so you can still take them out again."));
    EXPECT_EQ(questions[0].buttons, QStringList({ QStringLiteral("Move to Trash"), QStringLiteral("Cancel") }));
    // Button 1 is Cancel, so the list still holds just a.txt from the first call.
    questions[0].reply(1);
    EXPECT_EQ(trashed.size(), 1);

    // Set after the question was asked and before it is answered, which works because nothing is
    // trashed until the reply. One refused item does not hold up the other: b.txt goes, c.txt
    // stays and is named in the message.
    trashRefusals.insert(QStringLiteral("c.txt"), QStringLiteral("The disk is busy."));
    questions[0].reply(0);
    EXPECT_EQ(trashed, QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, QStringLiteral("Some Items Were Not Moved to the Trash"));
    EXPECT_EQ(messages[0].second, QStringLiteral("c.txt: The disk is busy."));
    EXPECT_EQ(model->items().value(QStringLiteral("Work")).size(), 1);

    // A reply that arrives after the model is gone does nothing.
    model->trash(two, work());
    auto reply = questions.last().reply;
    model.reset();
    reply(0);
    EXPECT_EQ(trashed.size(), 2);
}

TEST_F(AppModelCommandsTest, TrashingFailsAsAWholeWhenTheFoldIsGone)
{
    const Fold gone = work();
    // The folder goes without a refresh, so the command has to find out for itself that the fold
    // is missing. It then gives one message for the whole request instead of one for each item.
    ASSERT_TRUE(QDir(foldPath(QStringLiteral("Work"))).removeRecursively());
    model->trash({ inWork(QStringLiteral("a.txt")) }, gone);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
        qMakePair(QStringLiteral("The Items Were Not Moved to the Trash"),
            BrimcoveError::foldMissing(QStringLiteral("Work")).description()));
}

TEST_F(AppModelCommandsTest, PortalsTakeNoDropsAndNoTrashing)
{
    const Fold shelf = portal();
    // Taken after the portal was added, since adding one may refresh. An unchanged count below
    // means both commands stopped before doing anything.
    const int before = changes;
    model->trash({ url(home() + QStringLiteral("/Shelf/s.txt")) }, shelf);
    model->drop({ inWork(QStringLiteral("a.txt")) }, shelf);
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(trashed.isEmpty());
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work/a.txt"))));
}

TEST_F(AppModelCommandsTest, RemovingAnEmptyOrUnlistableFoldTrashesItAtOnce)
{
    storeLayout(QStringLiteral("Empty"));
    // A hidden file does not count as an item, so the fold is still treated as empty and goes to
    // the trash without a question.
    tree().file(QStringLiteral("Desktop/Brimcove/Empty/.invisible"));
    model->removeFold(*fold(QStringLiteral("Empty")));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(trashed, QStringList { QStringLiteral("Empty") });
    EXPECT_FALSE(model->settings().layouts().contains(QStringLiteral("Empty")));
    EXPECT_FALSE(fold(QStringLiteral("Empty")));
}

TEST_F(AppModelCommandsTest, RemovingAFoldWithItemsAsksAndCanTrashItWhole)
{
    model->removeFold(work());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].title, QStringLiteral("Remove “Work”?"));
    EXPECT_EQ(questions[0].message,
        QStringLiteral(
            "It holds 2 items. Move them back to the Desktop and put the empty fold in the Trash, or put the "
            "whole fold in the Trash. Either can be taken back out of the Trash."));
    EXPECT_EQ(questions[0].buttons,
        QStringList({ QStringLiteral("Move Items to Desktop and Remove"), QStringLiteral("Move Fold to Trash"),
            QStringLiteral("Cancel") }));
    // Button 2 is Cancel and leaves the fold in place, so the same stored reply can be used again
    // with button 1.
    questions[0].reply(2);
    EXPECT_TRUE(trashed.isEmpty());
    questions[0].reply(1);
    EXPECT_EQ(trashed, QStringList { QStringLiteral("Work") });
    EXPECT_FALSE(fold(QStringLiteral("Work")));
}

TEST_F(AppModelCommandsTest, RemovingAFoldReportsWhyItWasNotRemoved)
{
    trashRefusals.insert(QStringLiteral("Empty"), QStringLiteral("The Trash is not available."));
    storeLayout(QStringLiteral("Empty"));
    const int before = changes;
    model->removeFold(*fold(QStringLiteral("Empty")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, QStringLiteral("“Empty” Was Not Removed"));
    EXPECT_EQ(messages[0].second, QStringLiteral("“Empty” was not moved to the Trash. The Trash is not available."));
    // The layout is dropped only once the fold is really in the trash, so a refused removal keeps
    // its position. The model is refreshed even so.
    EXPECT_TRUE(model->settings().layouts().contains(QStringLiteral("Empty")));
    EXPECT_EQ(changes, before + 1);

    // The refused fold is still listed, so it can be copied here before its folder is deleted
    // behind the model's back.
    const Fold gone = *fold(QStringLiteral("Empty"));
    ASSERT_TRUE(QDir(foldPath(QStringLiteral("Empty"))).removeRecursively());
    model->removeFold(gone);
    EXPECT_EQ(messages.last().second, BrimcoveError::foldMissing(QStringLiteral("Empty")).description());
}

TEST_F(AppModelCommandsTest, MovingTheItemsBackEmptiesAndTrashesTheFold)
{
    model->removeFold(work());
    questions[0].reply(0);
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a.txt")));
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/b.txt")));
    EXPECT_EQ(trashed, QStringList { QStringLiteral("Work") });
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(model->undoableBatchID().has_value());
    // Both moves can be undone, so the items can go back even though their fold is in the trash.
    EXPECT_EQ(model->undoableCount(), 2);
}

TEST_F(AppModelCommandsTest, NamesThatCannotBeShownAreCountedAndMovedBack)
{
    // The single byte E9 is not valid UTF-8 before a dot, so the name does not survive a round
    // trip through QString.
    const QByteArray raw("caf\xe9.txt"); // Latin-1 bytes, not UTF-8
    const auto onDesktop = [&] {
        struct stat status {
        };
        // The path is put together from bytes and checked with lstat, as a lookup through QString
        // would ask for a different name.
        return ::lstat((QFile::encodeName(desktop()) + '/' + raw).constData(), &status) == 0;
    };
    TreeBuilder(foldPath(QStringLiteral("Empty"))).rawFile(raw);
    // The model was not refreshed after the file was made, so the count of 1 in the question comes
    // from reading the folder at removal.
    model->removeFold(*fold(QStringLiteral("Empty")));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].message.startsWith(QStringLiteral("It holds 1 item.")))
        << qPrintable(questions[0].message);
    questions[0].reply(0);
    EXPECT_TRUE(onDesktop());
    EXPECT_EQ(trashed, QStringList { QStringLiteral("Empty") });
    EXPECT_EQ(model->undoableCount(), 1);
}

TEST_F(AppModelCommandsTest, NamesThatAreNotUtf8AreShownAndActedOnByTheirBytes)
{
    const QByteArray raw("caf\xe9.txt"); // Latin-1 bytes, not UTF-8
    const QByteArray other("r\xe9sum\xe9.pdf");
    const auto present = [](const QString& folder, const QByteArray& name) {
        struct stat status {
        };
        return ::lstat((QFile::encodeName(folder) + '/' + name).constData(), &status) == 0;
    };
    TreeBuilder(foldPath(QStringLiteral("Work"))).rawFile(raw).rawFile(other);
    TreeBuilder(home() + QStringLiteral("/Shelf")).rawFile(raw);
    const Fold shelf = portal();
    model->refresh();

    // Listed under a name that shows the bytes it cannot decode as replacement characters.
    const auto named = [&](const QString& foldId, const QString& name) -> std::optional<FoldItem> {
        for (const FoldItem& item : model->items().value(foldId))
            if (item.name == name)
                return item;
        return std::nullopt;
    };
    // The two files from the set-up plus the two made from raw bytes.
    EXPECT_EQ(model->items().value(QStringLiteral("Work")).size(), 4);
    const auto cafe = named(QStringLiteral("Work"), QStringLiteral("caf\uFFFD.txt"));
    ASSERT_TRUE(cafe);
    // The name is for display only, and its replacement character cannot be turned back into E9.
    // The URL carries the real bytes, so commands have to be given the URL.
    EXPECT_EQ(FileOps::encodedName(cafe->url), raw);
    EXPECT_FALSE(cafe->kind.isEmpty()) << "examined by its bytes";
    EXPECT_TRUE(cafe->modified.has_value());
    EXPECT_TRUE(named(shelf.id(), QStringLiteral("caf\uFFFD.txt")));

    // Renamed from its bytes to a name that is.
    const auto renamed = model->renameItem(cafe->url, work(), QStringLiteral("cafe.txt"));
    EXPECT_EQ(renamed, std::optional(inWork(QStringLiteral("cafe.txt"))));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.value(0).second);
    EXPECT_FALSE(present(foldPath(QStringLiteral("Work")), raw));
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work/cafe.txt"))));

    // Put in the trash by its bytes.
    const auto resume = named(QStringLiteral("Work"), QStringLiteral("r\uFFFDsum\uFFFD.pdf"));
    ASSERT_TRUE(resume);
    model->trash({ resume->url }, work());
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.value(0).second);
    EXPECT_FALSE(present(foldPath(QStringLiteral("Work")), other));
    // The file arrives in the trash under its original bytes, not under the name that was shown.
    EXPECT_TRUE(present(root() + QStringLiteral("/Trash"), other));
}

TEST_F(AppModelCommandsTest, AFileThatTurnsUpMeanwhileKeepsTheFold)
{
    model->removeFold(work());
    // Puts a new file into the fold during the move, after the items were counted. The hook then
    // clears itself, so this happens after the first rename only.
    afterRename = [this] {
        tree().file(QStringLiteral("Desktop/Brimcove/Work/late.txt"));
        afterRename = {};
    };
    questions[0].reply(0);
    EXPECT_TRUE(trashed.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, QStringLiteral("“Work” Was Kept"));
    EXPECT_EQ(messages[0].second,
        QStringLiteral(
            "Not every item could be moved back to the Desktop, so the fold stays with what is left in it.\n\n"));
    EXPECT_EQ(model->items().value(QStringLiteral("Work")).size(), 1);
}

TEST_F(AppModelCommandsTest, DroppingMovesOnlyWhatIsNotAlreadyInTheFold)
{
    tree().file(QStringLiteral("Desktop/new.txt"));
    const int before = changes;
    // With nothing left to move, the drop ends without a refresh.
    model->drop({ inWork(QStringLiteral("a.txt")) }, work());
    EXPECT_EQ(changes, before);

    // The item that is already in the fold is passed over without a message or a second copy, and
    // the other is moved with a single refresh.
    model->drop({ inWork(QStringLiteral("a.txt")), url(desktop() + QStringLiteral("/new.txt")) }, work());
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work/new.txt"))));
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work/a.txt"))));
    EXPECT_EQ(changes, before + 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AppModelCommandsTest, SkippedListNamesEachFile)
{
    MoveReport report;
    EXPECT_EQ(AppModel::skippedList(report), QString());
    report.skipped = { { url(desktop() + QStringLiteral("/a.txt")), QStringLiteral("It is gone.") },
        { url(desktop() + QStringLiteral("/Folder/")), QStringLiteral("It is busy. Try again.") } };
    EXPECT_EQ(AppModel::skippedList(report), QStringLiteral("a.txt: It is gone.\nFolder: It is busy. Try again."));
}

} // namespace

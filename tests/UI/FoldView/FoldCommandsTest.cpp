/*
 * Drives the fold's item commands against a real model over real files and checks what comes of
 * them: selection, search, trash questions, launches, clipboard, menus and renames. The fixture
 * gives the commands a set of hooks, most of which record the call instead of showing any UI,
 * while one shared browse state carries selection, search and rename draft between the commands
 * and the checks. Tests set that state, call a command or send a key, then read the recordings.
 * Time moves by hand through the base fixture's clock, so queued launches go on when a test says
 * so.
 */
#include "UI/FoldView/FoldCommands.h"
#include "App/ModelFixture.h"
#include "App/RenameCommit.h"
#include "App/SettingsStore.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/DesktopHandoff.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

using namespace std::chrono_literals;
using BrowserKeys::Direction;
using BrowserKeys::Press;

namespace
{

// The item commands of the fold "Work" (a.txt to f.txt) on the real model, with a desktop that
// records what it was asked to open and refuses what the test says.
class FoldCommandsTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the tree, the clock and the model used below belong to it.
        // The files are in place before the model is made, and the hooks are filled before
        // FoldCommands receives them.
        ModelFixture::SetUp();
        tree().build(QStringLiteral(R"(
            Desktop/Brimcove/Work/a.txt
            Desktop/Brimcove/Work/b.txt
            Desktop/Brimcove/Work/c.txt
            Desktop/Brimcove/Work/d.txt
            Desktop/Brimcove/Work/e.txt
            Desktop/Brimcove/Work/f.txt
        )"));
        makeModel();
        hooks.showFlash = [this](const QString& message) { flashes << message; };
        hooks.focusSearch = [this] { focus << QStringLiteral("search"); };
        hooks.focusGrid = [this] { focus << QStringLiteral("grid"); };
        hooks.togglePreview = [this] { ++previews; };
        // Reads the stored layout, lets the caller change it and writes it back, so a second
        // change keeps the first: choosing a sort order after the list style leaves the style as
        // list. The 300 by 260 default serves just while no layout is stored for the fold.
        hooks.updateLayout = [this](const std::function<void(FoldLayout&)>& change) {
            model->settings().updateLayouts([&](SettingsStore::FoldLayouts& layouts) {
                FoldLayout layout = layouts.value(QStringLiteral("Work"), FoldLayout::make({ 0, 0, 300, 260 }, false));
                change(layout);
                layouts.insert(QStringLiteral("Work"), layout);
            });
            ++layoutChanges;
        };
        hooks.open
            = [this](QList<QUrl> urls, LaunchQueue::Done done) { launches.open(std::move(urls), std::move(done)); };
        hooks.copy = DesktopHandoff::copy;
        commands = std::make_unique<FoldCommands>(*model, QStringLiteral("Work"), state, hooks);
        // Display order comes from this list, so positions run from a.txt at 0 to f.txt at 5. The
        // tests about arrows and ordering depend on it.
        state.setVisible(names({ "a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt" }));
    }

    QUrl item(const char* name) const { return foldUrl(QStringLiteral("Work/") + QString::fromUtf8(name)); }
    QUrl item(const QString& name) const { return foldUrl(QStringLiteral("Work/") + name); }
    QList<QUrl> names(const QStringList& list) const
    {
        QList<QUrl> urls;
        for (const QString& name : list)
            urls << item(name);
        return urls;
    }
    // Lead and anchor start on the same item, so a later extending move begins its range there.
    // The items go into a set, which keeps no order of its own.
    void select(const QStringList& list, const QString& lead)
    {
        ItemSelection selection;
        for (const QUrl& url : names(list))
            selection.items.insert(url);
        selection.lead = selection.anchor = item(lead);
        state.setSelection(selection);
    }
    // Passes on the answer of keyPressed: true when the commands used the key, false when it goes
    // on to the panel.
    bool key(int key, Qt::KeyboardModifiers modifiers = {}, QString text = {})
    {
        return commands->keyPressed(Press { key, modifiers, std::move(text) });
    }

    FoldBrowseState state;
    FoldCommands::Hooks hooks;
    QList<QUrl> opened;
    QSet<QString> refused;
    // Records each request, then reports failure for file names in refused. The lambda reads
    // opened and refused, so both are declared above the queue and outlive it. The 250ms is also
    // the step by which the test of many launches moves the clock.
    LaunchQueue launches { [this](const QUrl& url) {
                              opened << url;
                              return !refused.contains(url.fileName());
                          },
        clock.scheduler(), 4, 250ms };
    std::unique_ptr<FoldCommands> commands;
    QStringList flashes;
    QStringList focus;
    int previews = 0;
    int layoutChanges = 0;
};

TEST_F(FoldCommandsTest, ArrowsMoveByTheColumnCountAndShiftExtendsFromTheAnchor)
{
    select({ "a.txt" }, "a.txt");
    // With four columns, down from index 0 lands on 4, e.txt. The next down would need index 8,
    // past the last index 5.
    commands->moveSelection(Direction::down, 4, false);
    EXPECT_EQ(state.selection().lead, item("e.txt"));
    commands->moveSelection(Direction::down, 4, false);
    EXPECT_EQ(state.selection().lead, item("e.txt")) << "no item below: the lead stays";
    // Extending keeps the anchor on e.txt and moves the lead: left goes to index 3, then up with
    // one column to index 2, which gives c.txt to e.txt.
    commands->moveSelection(Direction::left, 4, true);
    EXPECT_EQ(state.selection().ordered(state.visible()), names({ "d.txt", "e.txt" }));
    EXPECT_EQ(state.selection().anchor, item("e.txt"));
    commands->moveSelection(Direction::up, 1, true);
    EXPECT_EQ(state.selection().ordered(state.visible()), names({ "c.txt", "d.txt", "e.txt" }));
}

TEST_F(FoldCommandsTest, TypingSearchesAndEscapeClearsTheSearchBeforeReachingThePanel)
{
    int announced = 0;
    // The count ends at three: one for each typed letter and one for the clear. Space and the
    // second Escape leave the search as it was and announce nothing.
    QObject::connect(&state, &FoldBrowseState::searchChanged, [&] { ++announced; });
    EXPECT_TRUE(key(Qt::Key_A, {}, QStringLiteral("a")));
    EXPECT_TRUE(key(Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B")));
    EXPECT_EQ(state.search(), QStringLiteral("aB"));
    EXPECT_EQ(focus, (QStringList { "search", "search" }));
    EXPECT_TRUE(key(Qt::Key_Space, {}, QStringLiteral(" ")));
    EXPECT_EQ(state.search(), QStringLiteral("aB")) << "Space previews, never searches";
    EXPECT_EQ(previews, 1);

    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(state.search(), QString());
    EXPECT_FALSE(key(Qt::Key_Escape)) << "with no search Escape goes on to the panel";
    EXPECT_EQ(announced, 3);
}

TEST_F(FoldCommandsTest, SearchFieldKeysReturnToTheItemArea)
{
    state.setSearch(QStringLiteral("c"));
    // Down keeps the query and Escape clears it, yet both send the focus to the grid. X returns
    // false and moves no focus, so it stays with the field.
    EXPECT_TRUE(commands->searchFieldKey(Qt::Key_Down));
    EXPECT_EQ(state.search(), QStringLiteral("c"));
    EXPECT_TRUE(commands->searchFieldKey(Qt::Key_Escape));
    EXPECT_EQ(state.search(), QString());
    EXPECT_FALSE(commands->searchFieldKey(Qt::Key_X));
    EXPECT_EQ(focus, (QStringList { "grid", "grid" }));
}

TEST_F(FoldCommandsTest, DeleteAndCtrlBackspaceTrashTheSelectionInDisplayOrderAfterTheQuestion)
{
    // Each row lists its names out of display order and makes the first one the lead, so a trash
    // order taken from the row or the lead would fail the check.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QStringList selected;
        QStringList inOrder;
    } rows[] = { { Qt::Key_Delete, {}, { "e.txt", "b.txt", "c.txt" }, { "b.txt", "c.txt", "e.txt" } },
        { Qt::Key_Backspace, Qt::ControlModifier, { "f.txt", "a.txt", "d.txt" }, { "a.txt", "d.txt", "f.txt" } } };
    for (const auto& row : rows) {
        // Both recordings last longer than one row; uncleared, the second row would find two
        // questions.
        questions.clear();
        trashed.clear();
        select(row.selected, row.selected.front());
        ASSERT_TRUE(key(row.key, row.modifiers));
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0].title, QStringLiteral("Move 3 Items to the Trash?"));
        EXPECT_TRUE(trashed.isEmpty()) << "nothing moves before the answer";
        // Answer 0 confirms the move, and the files are trashed from this reply, not from the key
        // press.
        questions[0].reply(0);
        EXPECT_EQ(trashed, row.inOrder);
    }
    state.setSelection({});
    EXPECT_FALSE(key(Qt::Key_Delete)) << "nothing selected: the panel gets the key";
}

TEST_F(FoldCommandsTest, ReturnOpensTheSelectionAndFlashesWhatDidNotOpen)
{
    EXPECT_FALSE(key(Qt::Key_Return)) << "nothing selected";
    select({ "c.txt", "a.txt" }, "a.txt");
    // c.txt is refused but still asked for, so opened holds both files, in display order and not
    // in the order they were selected.
    refused = { QStringLiteral("c.txt") };
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_EQ(opened, names({ "a.txt", "c.txt" }));
    EXPECT_EQ(flashes, QStringList { "“c.txt” Did Not Open" });

    refused = { QStringLiteral("a.txt"), QStringLiteral("c.txt") };
    // Moves the clock beyond the queue's 250ms before the second batch. Two failures in one batch
    // give a count where a single one gives the name.
    clock.advance(1s);
    commands->open(names({ "a.txt", "c.txt" }));
    EXPECT_EQ(flashes.last(), QStringLiteral("2 Items Did Not Open"));
}

TEST_F(FoldCommandsTest, OpeningManyKeepsWithinTheQueuesLimit)
{
    QList<QUrl> many;
    // Resolving f0 to f199 against a.txt swaps the last part of the path, which gives 200 distinct
    // URLs in the same folder. The files need not exist, as the opener just records them.
    for (int n = 0; n < 200; ++n)
        many << item("a.txt").resolved(QUrl(QStringLiteral("f%1").arg(n)));
    commands->open(many);
    int most = 0;
    // The number in flight is sampled before each step of the clock. Its highest value must equal
    // the limit, so the queue fills its places without going over. The loop ends once all 200 have
    // been asked for.
    while (opened.size() < 200) {
        most = std::max(most, launches.inFlight());
        clock.advance(250ms);
    }
    EXPECT_EQ(most, launches.limit());
    EXPECT_EQ(opened, many);
}

TEST_F(FoldCommandsTest, CopyPutsUrlsPathsAndTheFileManagersFormOnTheClipboard)
{
    select({ "b.txt", "a.txt" }, "b.txt");
    // Copy is entry 3 of the item menu, so an entry inserted above it shifts this index. b.txt is
    // part of the selection, so the command covers both files.
    commands->run(commands->itemMenu(item("b.txt"))[3].command);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), names({ "a.txt", "b.txt" }));
    EXPECT_EQ(data->text(), item("a.txt").toLocalFile() + u'\n' + item("b.txt").toLocalFile());
    // This form starts with the word copy, followed by one encoded URL per line and no newline at
    // the end, while the text checked above holds plain local paths.
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
        "copy\n" + item("a.txt").toEncoded() + '\n' + item("b.txt").toEncoded());
}

TEST_F(FoldCommandsTest, MenusFollowTheSelectionAndChoicesUpdateTheLayout)
{
    select({ "a.txt", "b.txt", "c.txt" }, "a.txt");
    // Entries are found by position: 3 is the selection, 4 is View and 6 is Sort By. A new entry
    // before them shifts the indexes used here.
    const auto menu = commands->foldMenu(true);
    EXPECT_EQ(menu[3].title, QStringLiteral("3 Selected Items"));
    EXPECT_EQ(commands->foldMenu(false)[3].enabled, false) << "without the browser nothing counts as selected";
    EXPECT_EQ(commands->itemMenu(item("f.txt"))[6].title, QStringLiteral("Move to Trash"))
        << "an unselected item alone";

    // Both commands come from the menu built before either ran. The stored layout must show the
    // second keeping the style set by the first, and a newly built menu then has the list choice
    // checked.
    commands->run(menu[4].children[1].command); // View: as List
    commands->run(menu[6].children[2].command); // Sort By: Date Modified
    EXPECT_EQ(layoutChanges, 2);
    const FoldLayout layout = model->settings().layouts().value(QStringLiteral("Work"));
    EXPECT_EQ(layout.style, FoldViewStyle::list);
    EXPECT_EQ(layout.sort, FoldSort::dateModified);
    EXPECT_TRUE(commands->foldMenu(true)[4].children[1].checked);
}

TEST_F(FoldCommandsTest, PreviewFromTheFoldMenuSelectsTheFirstItemWhenNoneIs)
{
    commands->run({ FoldMenus::Command::Kind::previewSelection, {}, {} });
    EXPECT_EQ(state.selection().ordered(state.visible()), names({ "a.txt" }));
    EXPECT_EQ(previews, 1);
}

TEST_F(FoldCommandsTest, RenameCommitsOnceToTheRealFileAndSelectsIt)
{
    commands->beginRename(item("b.txt"));
    EXPECT_EQ(state.draft(), QStringLiteral("b.txt"));
    state.setDraft(QStringLiteral("renamed.txt"));
    commitRename(*model, QStringLiteral("Work"), state);
    // The first commit ends the rename, so the second finds none in progress and changes nothing.
    commitRename(*model, QStringLiteral("Work"), state);
    EXPECT_FALSE(state.renaming().has_value());
    EXPECT_FALSE(QFileInfo::exists(item("b.txt").toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(item("renamed.txt").toLocalFile()));
    // The old URL names no file now, so selection and lead must have moved to the new one.
    EXPECT_EQ(state.selection().items, QSet<QUrl> { item("renamed.txt") });
    EXPECT_EQ(state.selection().lead, item("renamed.txt"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FoldCommandsTest, RenameToATakenNameLeavesBothFilesAndShowsTheModelsMessage)
{
    commands->beginRename(item("b.txt"));
    state.setDraft(QStringLiteral("c.txt"));
    commitRename(*model, QStringLiteral("Work"), state);
    EXPECT_TRUE(QFileInfo::exists(item("b.txt").toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(item("c.txt").toLocalFile()));
    // The refusal arrives as a message with a title, not as a flash. No step here selects b.txt,
    // so the rename itself leaves it selected.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, QStringLiteral("“b.txt” Was Not Renamed"));
    EXPECT_EQ(state.selection().items, QSet<QUrl> { item("b.txt") });

    commands->beginRename(item("a.txt"));
    // Cancelling drops the rename in progress, so the commit that follows has nothing to act on.
    commands->cancelRename();
    commitRename(*model, QStringLiteral("Work"), state);
    EXPECT_TRUE(QFileInfo::exists(item("a.txt").toLocalFile())) << "Escape renames nothing";
}

} // namespace

/*
 * Checks the state behind browsing a fold: what is selected, renamed, drafted, searched, visible
 * and dragged. Selection, rename target, draft and search each have a signal, and setting an equal
 * selection, rename target or search stays silent. changeSelection edits the selection in place
 * through a callback. Spies counts the signals, so the tests cover both what is stored and what is
 * announced.
 */
#include "Panels/FoldBrowseState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace
{

using Target = FoldBrowseState::RenameTarget;

QUrl url(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/") + QString::fromLatin1(name));
}

// One selected item that also fills the two remaining fields; the last is the anchor, which a case
// below varies by itself.
ItemSelection only(const char* name)
{
    return { { url(name) }, url(name), url(name) };
}

// Counts every announcement of a state, by property.
struct Spies {
    // A spy counts from its construction on, and it needs an existing state to connect to.
    explicit Spies(FoldBrowseState& state)
        : selection(&state, &FoldBrowseState::selectionChanged)
        , renaming(&state, &FoldBrowseState::renamingChanged)
        , draft(&state, &FoldBrowseState::draftChanged)
        , search(&state, &FoldBrowseState::searchChanged)
    {
    }
    QSignalSpy selection, renaming, draft, search;
};

TEST(FoldBrowseStateTest, StartsEmpty)
{
    const FoldBrowseState state;
    EXPECT_EQ(state.selection(), ItemSelection {});
    EXPECT_EQ(state.renaming(), std::nullopt);
    EXPECT_TRUE(state.draft().isEmpty());
    EXPECT_TRUE(state.search().isEmpty());
    EXPECT_TRUE(state.visible().isEmpty());
    EXPECT_FALSE(state.dragging());
}

TEST(FoldBrowseStateTest, AnnouncesOnlyWhatChanges)
{
    const QList<QUrl> list { url("a"), url("b") };
    struct Case {
        const char* name;
        std::function<void(FoldBrowseState&)> prepare;
        std::function<void(FoldBrowseState&)> act;
        // Signals expected from act, in this order. Counts left out are 0 and so demand silence:
        // "0, 1" stands for one renamingChanged and nothing else.
        int selection = 0, renaming = 0, draft = 0, search = 0;
    };
    const auto nothing = [](FoldBrowseState&) {};
    // The in-place move starts at b, the last of the list, so there is nowhere to go, and still
    // one announcement is expected; setSelection with an equal value makes none.
    const std::vector<Case> cases {
        { "an equal selection", [](auto& s) { s.setSelection(only("a")); },
            [](auto& s) { s.setSelection(only("a")); } },
        { "a selection differing only in its anchor", [](auto& s) { s.setSelection(only("a")); },
            [](auto& s) {
                s.setSelection({ { url("a") }, url("a"), url("b") });
            },
            1 },
        { "an in-place move that cannot move", [](auto& s) { s.setSelection(only("b")); },
            [&](auto& s) { s.changeSelection([&](ItemSelection& sel) { sel.move(1, list, false); }); }, 1 },
        { "no rename over none", nothing, [](auto& s) { s.setRenaming(std::nullopt); } },
        { "another item's rename", [](auto& s) { s.setRenaming(Target::item(url("a"))); },
            [](auto& s) { s.setRenaming(Target::item(url("b"))); }, 0, 1 },
        { "the fold's rename over the fold's", [](auto& s) { s.setRenaming(Target::fold()); },
            [](auto& s) { s.setRenaming(Target::fold()); } },
        { "the fold's rename ending", [](auto& s) { s.setRenaming(Target::fold()); },
            [](auto& s) { s.setRenaming(std::nullopt); }, 0, 1 },
        { "the same search twice", nothing,
            [](auto& s) {
                s.setSearch(QStringLiteral("re"));
                s.setSearch(QStringLiteral("re"));
            },
            0, 0, 0, 1 },
        { "a draft", nothing, [](auto& s) { s.setDraft(QStringLiteral("Notes")); }, 0, 0, 1 },
        { "visible items and dragging", nothing,
            [&](auto& s) {
                // Neither call is expected to raise one of the four counted signals.
                s.setVisible(list);
                s.setDragging(true);
            } },
    };
    for (const Case& c : cases) {
        FoldBrowseState state;
        c.prepare(state);
        // Created after prepare, so that signals from the setup are not counted.
        Spies spies(state);
        c.act(state);
        EXPECT_EQ(spies.selection.count(), c.selection) << c.name;
        EXPECT_EQ(spies.renaming.count(), c.renaming) << c.name;
        EXPECT_EQ(spies.draft.count(), c.draft) << c.name;
        EXPECT_EQ(spies.search.count(), c.search) << c.name;
    }
}

TEST(FoldBrowseStateTest, StoresEveryAssignment)
{
    FoldBrowseState state;
    state.setRenaming(Target::item(url("a")));
    state.setVisible({ url("a") });
    state.setDragging(true);
    // The callback reads the visible items, so setVisible has to come first. Selecting all of a
    // one-item list gives the same selection as only("a"), anchor included.
    state.changeSelection([&](ItemSelection& s) { s.selectAll(state.visible()); });
    EXPECT_EQ(state.renaming(), Target::item(url("a")));
    EXPECT_NE(state.renaming(), Target::fold());
    EXPECT_EQ(state.selection(), only("a"));
    EXPECT_TRUE(state.dragging());
}

} // namespace

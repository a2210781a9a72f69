#include "FoldView/FoldFocus.h"

#include <gtest/gtest.h>

namespace
{

using Effects = FoldFocus::Effects;
using Context = FoldFocus::Context;

const QString self = QStringLiteral("Work");
const Context browsing { .showsBrowser = true, .nothingSelected = true, .arrangedEmpty = false };
const Context noticeShown { .showsBrowser = false };

// A focus value that already sits on `field`.
FoldFocus at(std::optional<FoldField> field)
{
    FoldFocus focus;
    focus.moveTo(field, noticeShown);
    return focus;
}

} // namespace

TEST(FoldFocusTest, ARequestForThisFoldGivesTheGridOrTheNoticeAndIsCleared)
{
    struct Case {
        const char* what;
        std::optional<QString> request;
        Context context;
        std::optional<FoldField> expected;
        Effects effects;
    };
    const Case cases[] = {
        { "items shown, nothing selected", self, browsing, FoldField::grid,
            { .clearRequest = true, .selectFirst = true } },
        { "items shown, one selected", self, Context { .showsBrowser = true, .nothingSelected = false },
            FoldField::grid, { .clearRequest = true } },
        { "a notice shown", self, noticeShown, FoldField::notice, { .clearRequest = true } },
        { "another fold's request", QStringLiteral("Other"), browsing, std::nullopt, {} },
        { "no request", std::nullopt, browsing, std::nullopt, {} },
    };
    for (const Case& c : cases) {
        FoldFocus focus;
        EXPECT_EQ(focus.requested(c.request, self, c.context), c.effects) << c.what;
        EXPECT_EQ(focus.field(), c.expected) << c.what;
    }
}

TEST(FoldFocusTest, RenamingMovesFocusIntoTheFieldAndBackOut)
{
    struct Case {
        const char* what;
        std::optional<FoldField> before;
        std::optional<FoldField> renameField; // absent: the rename ended
        Context context;
        std::optional<FoldField> expected;
    };
    const Case cases[] = {
        { "fold rename starts", FoldField::grid, FoldField::name, browsing, FoldField::name },
        { "item rename starts", FoldField::grid, FoldField::itemName, browsing, FoldField::itemName },
        { "ended in the name field, items shown", FoldField::name, std::nullopt, browsing, FoldField::grid },
        { "ended in the item field, nothing to browse", FoldField::itemName, std::nullopt, noticeShown, std::nullopt },
        { "ended with focus in the search field", FoldField::search, std::nullopt, browsing, FoldField::search },
        { "ended with focus in the items", FoldField::grid, std::nullopt, browsing, FoldField::grid },
        { "ended with no focus", std::nullopt, std::nullopt, browsing, std::nullopt },
    };
    for (const Case& c : cases) {
        FoldFocus focus = at(c.before);
        const Effects effects = focus.renamingChanged(c.renameField, c.context);
        EXPECT_EQ(focus.field(), c.expected) << c.what;
        // The rename is over by the time focus leaves its field: nothing to commit.
        EXPECT_FALSE(effects.commitRename) << c.what;
    }
}

TEST(FoldFocusTest, LeavingARenameFieldCommitsOnceAndEscapeDoesNot)
{
    Context renaming = browsing;
    renaming.renaming = true;

    // Tab to the search field: one commit; the commit then ends the rename, which commits nothing more.
    FoldFocus tabbed = at(std::nullopt);
    tabbed.renamingChanged(FoldField::name, renaming);
    EXPECT_EQ(tabbed.moveTo(FoldField::search, renaming), (Effects { .moveCaretToEnd = true, .commitRename = true }));
    EXPECT_EQ(tabbed.renamingChanged(std::nullopt, browsing), Effects {});
    EXPECT_EQ(tabbed.field(), FoldField::search);

    // Return commits through the panel, which ends the rename first: focus goes back to the items.
    FoldFocus returned = at(FoldField::name);
    EXPECT_EQ(returned.renamingChanged(std::nullopt, browsing), (Effects { .selectFirst = true }));
    EXPECT_EQ(returned.field(), FoldField::grid);

    // Escape ends the rename without a commit, the same way.
    FoldFocus escaped = at(FoldField::itemName);
    EXPECT_FALSE(escaped.renamingChanged(std::nullopt, noticeShown).commitRename);
    EXPECT_EQ(escaped.field(), std::nullopt);

    // Focus lost to no field at all while renaming commits too.
    FoldFocus lost = at(FoldField::itemName);
    EXPECT_TRUE(lost.moveTo(std::nullopt, renaming).commitRename);

    // A request for this fold while renaming: the grid takes focus and the rename is committed.
    FoldFocus requested = at(FoldField::name);
    EXPECT_EQ(requested.requested(self, self, renaming),
        (Effects { .clearRequest = true, .selectFirst = true, .commitRename = true }));
}

TEST(FoldFocusTest, MovingToTheGridSelectsTheFirstShownItemOnlyWhenNothingIsSelected)
{
    struct Case {
        const char* what;
        Context context;
        bool selects;
    };
    const Case cases[] = {
        { "nothing selected, items shown", browsing, true },
        { "something selected", Context { .showsBrowser = true, .nothingSelected = false }, false },
        { "nothing shown", Context { .showsBrowser = true, .arrangedEmpty = true }, false },
    };
    for (const Case& c : cases) {
        FoldFocus focus;
        EXPECT_EQ(focus.moveTo(FoldField::grid, c.context).selectFirst, c.selects) << c.what;
        // Staying on the grid is no change and does nothing.
        EXPECT_EQ(focus.moveTo(FoldField::grid, c.context), Effects {}) << c.what;
    }
}

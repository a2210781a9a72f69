/*
 * Checks how key presses become commands in the item area, the search field and the rename field,
 * and how arrows become steps through the grid. For the item area the answer depends on the press
 * together with a Context, so the table pairs the same keys with different contexts. The functions
 * return values and act on nothing, so each row stands alone. A result of none means the key is
 * not handled here and can pass on.
 */
#include "FoldView/BrowserKeys.h"

#include <gtest/gtest.h>

using namespace BrowserKeys;

namespace
{

// The text a key produces is given apart from its key code, because typing is decided by the text
// and the modifiers, while the commands go by the key.
Press press(int key, Qt::KeyboardModifiers modifiers = {}, QString text = {})
{
    return { key, modifiers, text };
}

struct Row {
    const char* what;
    Press press;
    Context context;
    Command expected;
};

// Across these four contexts the second flag is false only for the portal, where trash and rename
// are refused, and the third is true only while searching, where Escape gains a meaning.
constexpr Context targets { true, true, false, true };
// The first and last flags are both off here, and then Return, Delete and F2 all pass on, while
// Ctrl+A still selects.
constexpr Context nothing { false, true, false, false };
constexpr Context portal { true, false, false, true };
constexpr Context searching { true, true, true, true };

} // namespace

TEST(BrowserKeys, ItemAreaKeyTableInRuleOrder)
{
    // Several rows carry text that must not be typed: Ctrl+B still brings "b", and Backspace
    // brings "\b". Space brings a visible blank but has to reach the preview before typing is
    // considered, even during a search.
    const Row rows[] = {
        { "Return opens the targets", press(Qt::Key_Return, {}, "\r"), targets, Command::open },
        { "keypad Enter too", press(Qt::Key_Enter, Qt::KeypadModifier, "\r"), targets, Command::open },
        { "Return with nothing selected passes on", press(Qt::Key_Return, {}, "\r"), nothing, Command::none },
        { "Ctrl+Backspace trashes", press(Qt::Key_Backspace, Qt::ControlModifier), targets, Command::trash },
        { "Delete trashes", press(Qt::Key_Delete, {}, "\x7f"), targets, Command::trash },
        { "Shift+Delete is not the trash", press(Qt::Key_Delete, Qt::ShiftModifier), targets, Command::none },
        { "no trash in a portal", press(Qt::Key_Backspace, Qt::ControlModifier), portal, Command::none },
        { "no trash with nothing selected", press(Qt::Key_Delete), nothing, Command::none },
        { "Backspace alone is a control character", press(Qt::Key_Backspace, {}, "\b"), targets, Command::none },
        { "Ctrl+A selects all", press(Qt::Key_A, Qt::ControlModifier, "\x01"), nothing, Command::selectAll },
        { "a plain A searches", press(Qt::Key_A, {}, "a"), targets, Command::type },
        { "Escape clears a search", press(Qt::Key_Escape, {}, "\x1b"), searching, Command::clearSearch },
        { "Escape without a search passes on", press(Qt::Key_Escape, {}, "\x1b"), targets, Command::none },
        { "Space previews", press(Qt::Key_Space, {}, " "), targets, Command::togglePreview },
        { "Space previews while searching", press(Qt::Key_Space, {}, " "), searching, Command::togglePreview },
        { "Shift types", press(Qt::Key_B, Qt::ShiftModifier, "B"), targets, Command::type },
        { "Alt types", press(Qt::Key_E, Qt::AltModifier, "é"), targets, Command::type },
        { "Ctrl does not type", press(Qt::Key_B, Qt::ControlModifier, "b"), targets, Command::none },
        { "Meta does not type", press(Qt::Key_B, Qt::MetaModifier, "b"), targets, Command::none },
        { "F2 renames the lead item", press(Qt::Key_F2), targets, Command::renameLead },
        { "F2 with no lead on show passes on", press(Qt::Key_F2), nothing, Command::none },
        { "no rename in a portal", press(Qt::Key_F2), portal, Command::none },
        { "Ctrl+F2 is not the rename", press(Qt::Key_F2, Qt::ControlModifier), targets, Command::none },
        { "an arrow types nothing", press(Qt::Key_Left), targets, Command::none },
        { "a function key types nothing", press(Qt::Key_F5), targets, Command::none },
    };
    for (const Row& row : rows)
        EXPECT_EQ(itemAreaKey(row.press, row.context), row.expected) << row.what;
}

TEST(BrowserKeys, OnlyOneVisibleCharacterStartsASearch)
{
    EXPECT_TRUE(isSearchable(QStringLiteral("a")));
    // This letter takes two UTF-16 units, and so does the emoji below, so a plain test for length
    // 1 would wrongly refuse both.
    EXPECT_TRUE(isSearchable(QStringLiteral("e\u0301"))) << "a letter with a combining mark is one character";
    EXPECT_TRUE(isSearchable(QString::fromUcs4(U"\U0001F600"))) << "outside the basic plane";
    EXPECT_FALSE(isSearchable(QStringLiteral("ab")));
    EXPECT_FALSE(isSearchable(QString()));
    EXPECT_FALSE(isSearchable(QStringLiteral("\t")));
    EXPECT_FALSE(isSearchable(QStringLiteral("\u200b"))) << "a format character";
    EXPECT_FALSE(isSearchable(QStringLiteral("\uf702"))) << "the range of special function keys";
}

TEST(BrowserKeys, ArrowsStepByTheColumnCount)
{
    // Items are counted row by row, so with 4 columns down is 4 places ahead and up is 4 back,
    // while left and right move by one whatever the column count.
    EXPECT_EQ(step(Direction::down, 4), 4);
    EXPECT_EQ(step(Direction::up, 4), -4);
    EXPECT_EQ(step(Direction::left, 4), -1);
    EXPECT_EQ(step(Direction::right, 4), 1);
    // In a single column, down moves by one place, the same as right.
    EXPECT_EQ(step(Direction::down, 1), 1);
    EXPECT_EQ(arrow(Qt::Key_Down), Direction::down);
    // A key that is not an arrow gives no direction at all, so a caller can tell it from a real
    // step.
    EXPECT_EQ(arrow(Qt::Key_A), std::nullopt);
}

TEST(BrowserKeys, SearchAndRenameFields)
{
    EXPECT_EQ(searchFieldKey(Qt::Key_Return), SearchFieldCommand::toGrid);
    EXPECT_EQ(searchFieldKey(Qt::Key_Down), SearchFieldCommand::downToGrid);
    EXPECT_EQ(searchFieldKey(Qt::Key_Escape), SearchFieldCommand::clearToGrid);
    // Down leaves the search field for the grid, but Up is not taken.
    EXPECT_EQ(searchFieldKey(Qt::Key_Up), SearchFieldCommand::none);
    EXPECT_EQ(renameFieldKey(Qt::Key_Enter), RenameFieldCommand::commit);
    EXPECT_EQ(renameFieldKey(Qt::Key_Escape), RenameFieldCommand::cancel);
    EXPECT_EQ(renameFieldKey(Qt::Key_Down), RenameFieldCommand::none);
}

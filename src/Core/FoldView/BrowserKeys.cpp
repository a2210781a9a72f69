/*
 * Turns key presses into commands without carrying them out or keeping state; the caller supplies
 * what is on show in a Context and acts on the answer. In the item area the rules are tried in
 * order and the first match decides, even when it answers none, so a recognised key that cannot
 * act now does not fall through to typing.
 */
#include "FoldView/BrowserKeys.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace BrowserKeys
{

namespace
{

    bool isReturn(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }

    // Modifiers that keep a key from typing into the search: Ctrl and Meta. Shift and Alt may.
    bool commandHeld(Qt::KeyboardModifiers modifiers)
    {
        return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    }

    bool isPlainDelete(const Press& press)
    {
        // A Delete from the numeric keypad carries the keypad modifier, which must not count as
        // held. Shift+Delete still fails the test.
        const auto held = press.modifiers & ~Qt::KeypadModifier;
        return press.key == Qt::Key_Delete && held == Qt::NoModifier;
    }

    bool refused(char32_t scalar)
    {
        if (scalar >= 0xF700 && scalar <= 0xF8FF)
            return true;
        const auto category = QChar::category(scalar);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    }

} // namespace

bool isSearchable(const QString& text)
{
    if (text.isEmpty())
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // The first boundary after the start must be the end of the text: "e" with a combining accent
    // gives 2 of 2 and passes, "ab" gives 1 of 2 and fails.
    if (graphemes.toNextBoundary() != text.size())
        return false;
    // Whole code points are checked, so a character outside the basic plane is judged by its own
    // category and not by its surrogate halves.
    for (const char32_t scalar : text.toUcs4())
        if (refused(scalar))
            return false;
    return true;
}

Command itemAreaKey(const Press& press, const Context& context)
{
    if (isReturn(press.key))
        return context.hasTargets ? Command::open : Command::none;
    if ((press.key == Qt::Key_Backspace && press.modifiers & Qt::ControlModifier) || isPlainDelete(press))
        return context.hasTargets && context.canTrash ? Command::trash : Command::none;
    if (press.key == Qt::Key_A && press.modifiers & Qt::ControlModifier)
        return Command::selectAll;
    if (press.key == Qt::Key_Escape)
        return context.searching ? Command::clearSearch : Command::none;
    // Must stand before the typing rule, because a space is searchable text and would otherwise be
    // appended to the search.
    if (press.key == Qt::Key_Space)
        return Command::togglePreview;
    if (press.key == Qt::Key_F2 && !commandHeld(press.modifiers))
        return context.leadShown && context.canTrash ? Command::renameLead : Command::none;
    // Shift and Alt are let through, as they may be needed to produce the character itself.
    if (commandHeld(press.modifiers) || !isSearchable(press.text))
        return Command::none;
    return Command::type;
}

std::optional<Direction> arrow(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return Direction::up;
    case Qt::Key_Down:
        return Direction::down;
    case Qt::Key_Left:
        return Direction::left;
    case Qt::Key_Right:
        return Direction::right;
    default:
        return std::nullopt;
    }
}

qsizetype step(Direction direction, int columns)
{
    // With 4 columns, up is -4 and down is 4. The result may lead past either end of the list, as
    // no position is known here.
    switch (direction) {
    case Direction::up:
        return -columns;
    case Direction::down:
        return columns;
    case Direction::left:
        return -1;
    case Direction::right:
        return 1;
    }
    return 0;
}

SearchFieldCommand searchFieldKey(int key)
{
    if (isReturn(key))
        return SearchFieldCommand::toGrid;
    if (key == Qt::Key_Down)
        return SearchFieldCommand::downToGrid;
    if (key == Qt::Key_Escape)
        return SearchFieldCommand::clearToGrid;
    return SearchFieldCommand::none;
}

RenameFieldCommand renameFieldKey(int key)
{
    if (isReturn(key))
        return RenameFieldCommand::commit;
    if (key == Qt::Key_Escape)
        return RenameFieldCommand::cancel;
    return RenameFieldCommand::none;
}

} // namespace BrowserKeys

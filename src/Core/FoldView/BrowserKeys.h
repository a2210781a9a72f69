#pragma once

#include <QString>
#include <Qt>

#include <optional>

// What the keys of a fold's item area and of its search field do. Ctrl plays the part other
// desktops give a Command key, and Meta the part of their Control key; Delete moves to the
// Trash as Ctrl+Backspace does, as file managers here are used to.
namespace BrowserKeys
{

struct Press {
    int key = 0; // a Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text; // what the key types
};

// What the item area knows when a key arrives.
struct Context {
    bool hasTargets = false; // some selected item is on show
    bool canTrash = false; // the panel is a listed fold, not a portal
    bool searching = false; // the search text is not empty
    bool leadShown = false; // the selection's lead item is on show
};

enum class Command {
    none, // not handled: the key goes on to the panel
    open,
    trash,
    selectAll,
    clearSearch,
    togglePreview,
    renameLead, // F2, as file managers here have it: rename the lead item in place
    type, // append the typed character to the search
};

// The first rule of the item area's key table that the key matches, and what it asks for.
Command itemAreaKey(const Press& press, const Context& context);

// Whether the text a key typed may start or continue a search: exactly one character, with no
// control character and nothing from the range of special function keys.
bool isSearchable(const QString& text);

enum class Direction { up, down, left, right };

// The arrow key of a press, when it is one.
std::optional<Direction> arrow(int key);
// How far an arrow moves the lead: a row of `columns` for up and down, one place sideways.
qsizetype step(Direction direction, int columns);

enum class SearchFieldCommand {
    none, // ordinary editing
    toGrid, // Return: focus to the item area
    downToGrid, // Down: focus to the item area, key consumed
    clearToGrid, // Escape: clear the search, focus to the item area
};

SearchFieldCommand searchFieldKey(int key);

enum class RenameFieldCommand { none, commit, cancel };

RenameFieldCommand renameFieldKey(int key);

} // namespace BrowserKeys

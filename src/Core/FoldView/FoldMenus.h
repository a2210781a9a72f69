#pragma once

#include "Folds/FoldLayout.h"
#include "Folds/FoldViewOptions.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The fold menu and the item menu as plain entries, built afresh from current values each time
// a menu opens. Titles are plain text: a name in them keeps its "&", which the menu drawing
// doubles so that it shows rather than marks a shortcut.
namespace FoldMenus
{

// A choice of how the panel shows its items: one layout field set to one value.
using Choice = std::variant<FoldViewStyle, FoldIconSize, FoldSort, FoldTint>;

// What choosing an entry does.
struct Command {
    enum class Kind {
        none,
        revealFold, // show the panel's folder in the file manager
        renameFold,
        previewSelection, // the fold menu's Preview
        open,
        quickLook, // the first of urls
        reveal,
        copy,
        rename, // the first of urls
        trash,
        choose, // apply `choice` to the stored layout
        removePortal,
        removeFold,
    };

    Kind kind = Kind::none;
    QList<QUrl> urls;
    std::optional<Choice> choice;

    bool operator==(const Command&) const = default;
};

struct Entry {
    enum class Kind {
        action,
        divider,
        section, // a titled group of `children`
        choices, // a submenu of `children`, one of them checked
    };

    Kind kind = Kind::action;
    QString title;
    bool enabled = true;
    bool checked = false;
    Command command;
    std::optional<FoldTint> swatch; // the colour shown beside a Color entry
    QList<Entry> children;

    bool operator==(const Entry&) const = default;
};

// What the fold menu is built from.
struct FoldInput {
    bool listed = false; // the model lists the fold
    bool isPortal = false;
    bool unavailable = false; // the portal's folder could not be listed
    bool hasArranged = false; // some item is on show (after the search)
    QList<QUrl> selected; // the selected items on show, in display order
    FoldViewStyle style = FoldViewStyle::icons;
    FoldIconSize iconSize = FoldIconSize::small;
    FoldSort sort = FoldSort::name;
    FoldTint tint = FoldTint::none;
};

QList<Entry> foldMenu(const FoldInput& input);
// The commands for a list of items; a portal's items are neither renamed nor trashed here.
QList<Entry> itemActions(const QList<QUrl>& urls, bool isPortal);

// Sets the layout field a choice names; the tint none is stored as no tint.
void apply(const Choice& choice, FoldLayout& layout);

} // namespace FoldMenus

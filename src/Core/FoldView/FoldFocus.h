#pragma once

#include "FoldView/FoldField.h"

#include <QString>

#include <optional>

// The one focus value of a fold panel and the rules that move it. The rules answer what the
// panel must do next; the panel does it and tells the rules about every later change.
class FoldFocus
{
public:
    // What the panel knows at the moment a rule runs.
    struct Context {
        bool showsBrowser = false;
        bool renaming = false; // the fold or an item is being renamed
        bool nothingSelected = true;
        bool arrangedEmpty = true; // no item is shown
    };

    // What the panel does after a rule ran, in this order.
    struct Effects {
        bool clearRequest = false; // set the model's focus request to none
        bool moveCaretToEnd = false;
        bool selectFirst = false; // select the first shown item alone
        bool commitRename = false;

        bool operator==(const Effects&) const = default;
        Effects& operator|=(const Effects& other);
    };

    const std::optional<FoldField>& field() const { return m_field; }

    // The model's focus request changed, or the view appeared: a request for this fold gives
    // the keyboard to the items, or to the notice while there are none to browse.
    Effects requested(const std::optional<QString>& request, const QString& foldId, const Context& context);
    // The rename target changed, or the view appeared. `renameField` is the field the new target
    // edits (`name` or `itemName`), absent when the rename ended.
    Effects renamingChanged(std::optional<FoldField> renameField, Context context);
    // Focus moves, by one of the rules above or by the user. Leaving a rename field for any
    // other place commits the rename that is still open.
    Effects moveTo(std::optional<FoldField> field, const Context& context);

private:
    std::optional<FoldField> m_field;
};

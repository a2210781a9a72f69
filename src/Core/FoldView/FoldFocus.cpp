/*
 * Holds the panel's focus value and reports what has to follow each move. The rules for requests
 * and renames change the field only through moveTo(), which works out the effects from the old
 * field, the new one and the caller's context.
 */
#include "FoldView/FoldFocus.h"

#include <utility>

namespace
{

bool isRenameField(const std::optional<FoldField>& field)
{
    return field == FoldField::name || field == FoldField::itemName;
}

} // namespace

FoldFocus::Effects& FoldFocus::Effects::operator|=(const Effects& other)
{
    clearRequest = clearRequest || other.clearRequest;
    moveCaretToEnd = moveCaretToEnd || other.moveCaretToEnd;
    selectFirst = selectFirst || other.selectFirst;
    commitRename = commitRename || other.commitRename;
    return *this;
}

FoldFocus::Effects FoldFocus::requested(
    const std::optional<QString>& request, const QString& foldId, const Context& context)
{
    // An absent request never equals an identifier, so it is passed over like one for another
    // fold.
    if (request != foldId)
        return {};
    Effects effects { .clearRequest = true };
    // Merged into the first effect so that the request is cleared even when the field already has
    // focus and moveTo() answers with nothing.
    effects |= moveTo(context.showsBrowser ? FoldField::grid : FoldField::notice, context);
    return effects;
}

FoldFocus::Effects FoldFocus::renamingChanged(std::optional<FoldField> renameField, Context context)
{
    // Set on the copied context before any move: once the rename has ended, leaving its field must
    // not ask for another commit.
    context.renaming = renameField.has_value();
    if (renameField)
        return moveTo(renameField, context);
    // If the user has already moved elsewhere, the end of a rename must not pull the focus back.
    if (!isRenameField(m_field))
        return {};
    return moveTo(context.showsBrowser ? std::optional(FoldField::grid) : std::nullopt, context);
}

FoldFocus::Effects FoldFocus::moveTo(std::optional<FoldField> field, const Context& context)
{
    if (field == m_field)
        return {};
    const std::optional<FoldField> old = std::exchange(m_field, field);
    Effects effects;
    effects.moveCaretToEnd = field == FoldField::search;
    effects.selectFirst = field == FoldField::grid && context.nothingSelected && !context.arrangedEmpty;
    effects.commitRename = isRenameField(old) && context.renaming;
    return effects;
}

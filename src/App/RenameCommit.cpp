/*
 * Turns a panel's pending rename into one call on the model, looking the fold up by identifier at
 * that moment, so a fold that has gone ends the rename without a change.
 */
#include "App/RenameCommit.h"

#include "App/AppModel.h"
#include "Panels/FoldBrowseState.h"

std::optional<QString> commitRename(
    AppModel& model, const QString& foldId, FoldBrowseState& state, const std::optional<FoldLayout>& standing)
{
    const auto target = state.renaming();
    if (!target)
        return std::nullopt;
    // The target above is a copy, so it stays usable after the state is cleared.
    state.setRenaming(std::nullopt);
    const auto& folds = model.folds();
    const auto fold = std::find_if(folds.begin(), folds.end(), [&](const Fold& f) { return f.id() == foldId; });
    if (fold == folds.end())
        return std::nullopt;
    if (target->kind == FoldBrowseState::RenameTarget::Kind::fold)
        return model.renameFold(*fold, state.draft(), standing);
    if (fold->portalID)
        return std::nullopt;
    const auto renamed = model.renameItem(target->url, *fold, state.draft());
    if (!renamed)
        return std::nullopt;
    // Selection, lead and anchor all take the URL the model answered, since the old one no longer
    // names the item.
    ItemSelection alone;
    alone.items = { *renamed };
    alone.lead = alone.anchor = *renamed;
    state.setSelection(alone);
    return std::nullopt;
}

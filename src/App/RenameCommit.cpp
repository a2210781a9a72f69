#include "App/RenameCommit.h"

#include "App/AppModel.h"
#include "Panels/FoldBrowseState.h"

void commitRename(AppModel& model, const QString& foldId, FoldBrowseState& state)
{
    const auto target = state.renaming();
    if (!target)
        return;
    state.setRenaming(std::nullopt);
    const auto& folds = model.folds();
    const auto fold = std::find_if(folds.begin(), folds.end(), [&](const Fold& f) { return f.id() == foldId; });
    if (fold == folds.end())
        return;
    if (target->kind == FoldBrowseState::RenameTarget::Kind::fold) {
        model.renameFold(*fold, state.draft());
        return;
    }
    if (fold->portalID)
        return;
    const auto renamed = model.renameItem(target->url, *fold, state.draft());
    if (!renamed)
        return;
    ItemSelection alone;
    alone.items = { *renamed };
    alone.lead = alone.anchor = *renamed;
    state.setSelection(alone);
}

/*
 * Stores the new list before pruning the selection, so a selection observer finds both in step.
 */
#include "FoldView/VisibleSync.h"
#include "Panels/FoldBrowseState.h"

bool VisibleSync::apply(FoldBrowseState& state, const QList<QUrl>& shown, bool initial)
{
    if (!initial && state.visible() == shown)
        return false;
    state.setVisible(shown);
    state.changeSelection([&](ItemSelection& selection) { selection.keep(shown); });
    return true;
}

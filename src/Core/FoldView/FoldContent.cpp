/*
 * Picks what an expanded panel shows by early returns, so portal trouble outranks a listing
 * problem and the item count.
 */
#include "FoldView/FoldContent.h"

FoldContent chooseFoldContent(const FoldContentInputs& inputs)
{
    if (inputs.portalState == PortalState::Kind::denied)
        return FoldContent::denied;
    // A plain fold's absent state equals neither kind, so it falls through to the checks below.
    if (inputs.portalState == PortalState::Kind::unavailable)
        return inputs.misplaced ? FoldContent::misplaced : FoldContent::missing;
    if (inputs.hasProblem)
        return FoldContent::unreadable;
    return inputs.itemCount > 0 ? FoldContent::browser : FoldContent::empty;
}

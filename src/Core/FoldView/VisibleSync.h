#pragma once

#include <QList>
#include <QUrl>

class FoldBrowseState;

// Keeps a panel's browse state to the items its browser shows: the list on show becomes
// `visible` and the selection is pruned to it. The pruning is one in-place change of the
// selection, so observers hear of it exactly once.
namespace VisibleSync
{

// Applies the list when it differs from `visible`, or always when `initial` (the browser is
// being shown). Answers whether it was applied.
bool apply(FoldBrowseState& state, const QList<QUrl>& shown, bool initial);

} // namespace VisibleSync

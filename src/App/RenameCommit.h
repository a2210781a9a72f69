#pragma once

#include <QString>

class AppModel;
class FoldBrowseState;

// Finishes the rename in progress in one panel: ends it first, so that a second call (Return,
// then focus leaving the field) does nothing, then renames the fold or the item to the draft
// through the model. A renamed item becomes the whole selection. A portal's items keep their
// names; failures are reported by the model.
void commitRename(AppModel& model, const QString& foldId, FoldBrowseState& state);

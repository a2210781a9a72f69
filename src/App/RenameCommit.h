#pragma once

#include "Folds/FoldLayout.h"

#include <QString>

#include <optional>

class AppModel;
class FoldBrowseState;

// Finishes the rename in progress in one panel: ends it first, so that a second call (Return,
// then focus leaving the field) does nothing, then renames the fold or the item to the draft
// through the model. A renamed item becomes the whole selection. A portal's items keep their
// names; failures are reported by the model. `standing` is the panel's layout as it stands now,
// which a renamed fold carries to its new identifier. Answers the fold's new identifier when a
// fold rename gave it one (its panel is then replaced).
std::optional<QString> commitRename(AppModel& model, const QString& foldId, FoldBrowseState& state,
    const std::optional<FoldLayout>& standing = std::nullopt);

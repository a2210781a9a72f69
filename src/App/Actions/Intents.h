#pragma once

#include "Actions/BrimcoveIntentError.h"
#include "Actions/FoldEntity.h"
#include "Actions/ShortcutCatalogue.h"

#include <QList>
#include <QStringList>

#include <expected>

class AppModel;

// What other programs may ask of the model. Each runs one model command once the caller has the
// model (ModelWait), shows nothing itself, and fails only with the errors it names.
using IntentResult = std::expected<void, BrimcoveIntentError>;

struct HideDesktopIconsIntent {
    IntentResult perform(AppModel& model) const;
};

struct ShowDesktopIconsIntent {
    IntentResult perform(AppModel& model) const;
};

struct ToggleDesktopIconsIntent {
    IntentResult perform(AppModel& model) const;
};

// Fails with noFolds when there are neither folds nor portals; under a modal window of ours it
// succeeds without raising them.
struct BringFoldsForwardIntent {
    IntentResult perform(AppModel& model) const;
};

struct SendFoldsBackIntent {
    IntentResult perform(AppModel& model) const;
};

// Opens the tidy preview through the model's hook; it does not tidy by itself.
struct TidyDesktopIntent {
    IntentResult perform(AppModel& model) const;
};

// Focuses the fold's panel: foldGone when no listed fold has the identifier (checked first), else
// foldsHidden while the folds are not visible.
struct OpenFoldIntent {
    FoldEntity fold;
    IntentResult perform(AppModel& model) const;
};

// A focus mode that asks to hide the desktop starts (true) or ends.
struct HideDesktopFocusFilter {
    bool hideDesktop = false;
    IntentResult perform(AppModel& model) const;
};

// The folds offered as the Open Fold parameter.
namespace FoldQuery
{

// One entity per listed fold and portal, in the model's order.
QList<FoldEntity> suggestedEntities(const AppModel& model);
// Those of the suggested entities whose identifier is among `ids`, in the model's order; unknown
// identifiers are dropped.
QList<FoldEntity> entities(const AppModel& model, const QStringList& ids);

} // namespace FoldQuery

namespace Intents
{

// Runs the action through its intent; `foldId` is read only by the one that takes a fold.
IntentResult perform(ShortcutAction action, AppModel& model, const QString& foldId);

} // namespace Intents

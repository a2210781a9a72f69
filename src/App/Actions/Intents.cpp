/*
 * Carries out the actions other programs may ask for, each as a short command on the model. An
 * intent checks what it needs, such as a listed fold, and otherwise passes straight on to
 * AppModel. Intents::perform picks the intent for an action from a table of functions with one
 * shared signature, while FoldQuery reads the model's fold list and changes nothing.
 */
#include "App/Actions/Intents.h"

#include "App/AppModel.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <utility>

IntentResult HideDesktopIconsIntent::perform(AppModel& model) const
{
    model.setIconsHiddenByUser(true);
    return {};
}

IntentResult ShowDesktopIconsIntent::perform(AppModel& model) const
{
    model.setIconsHiddenByUser(false);
    return {};
}

IntentResult ToggleDesktopIconsIntent::perform(AppModel& model) const
{
    model.toggleIcons();
    return {};
}

IntentResult BringFoldsForwardIntent::perform(AppModel& model) const
{
    if (model.folds().isEmpty())
        return std::unexpected(BrimcoveIntentError::noFolds);
    model.raiseFolds();
    return {};
}

IntentResult SendFoldsBackIntent::perform(AppModel& model) const
{
    model.lowerFolds();
    return {};
}

IntentResult TidyDesktopIntent::perform(AppModel& model) const
{
    model.showTidyPreview();
    return {};
}

IntentResult OpenFoldIntent::perform(AppModel& model) const
{
    // The identifier is only ever compared with the listed ones.
    const auto& folds = model.folds();
    if (std::ranges::none_of(folds, [&](const Fold& listed) { return listed.id() == fold.id; }))
        return std::unexpected(BrimcoveIntentError::foldGone);
    if (!model.presentation().visible)
        return std::unexpected(BrimcoveIntentError::foldsHidden);
    model.focusFold(fold.id);
    return {};
}

IntentResult HideDesktopFocusFilter::perform(AppModel& model) const
{
    model.setFocusHiding(hideDesktop);
    return {};
}

namespace FoldQuery
{

QList<FoldEntity> suggestedEntities(const AppModel& model)
{
    QList<FoldEntity> entities;
    for (const Fold& fold : model.folds())
        entities.append({ fold.id(), fold.name });
    return entities;
}

QList<FoldEntity> entities(const AppModel& model, const QStringList& ids)
{
    // As a set, the order and repeats of `ids` do not matter: with folds a, b, c the request b, a,
    // b gives a, b.
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QList<FoldEntity> found = suggestedEntities(model);
    found.removeIf([&](const FoldEntity& entity) { return !wanted.contains(entity.id); });
    return found;
}

} // namespace FoldQuery

namespace Intents
{

namespace
{

    using Perform = IntentResult (*)(AppModel& model, const QString& foldId);

    // Ignores the identifier, so that intents without a parameter fit the same signature as
    // openFold. The intent must be default-constructible.
    template <typename Intent> IntentResult run(AppModel& model, const QString&)
    {
        return Intent {}.perform(model);
    }

    IntentResult openFold(AppModel& model, const QString& foldId)
    {
        // The name stays empty, because the intent reads just the identifier.
        return OpenFoldIntent { { foldId, {} } }.perform(model);
    }

    // The lookup in perform uses the row it finds without a test for the end, so a new
    // ShortcutAction needs its row here, and the array size has to grow with it.
    constexpr std::array<std::pair<ShortcutAction, Perform>, 7> table { {
        { ShortcutAction::hideDesktopIcons, run<HideDesktopIconsIntent> },
        { ShortcutAction::showDesktopIcons, run<ShowDesktopIconsIntent> },
        { ShortcutAction::toggleDesktopIcons, run<ToggleDesktopIconsIntent> },
        { ShortcutAction::bringFoldsForward, run<BringFoldsForwardIntent> },
        { ShortcutAction::sendFoldsBack, run<SendFoldsBackIntent> },
        { ShortcutAction::tidyDesktop, run<TidyDesktopIntent> },
        { ShortcutAction::openFold, openFold },
    } };

} // namespace

IntentResult perform(ShortcutAction action, AppModel& model, const QString& foldId)
{
    // Compares the first half of each pair with the action; the second half is the function to
    // call.
    const auto row = std::ranges::find(table, action, &std::pair<ShortcutAction, Perform>::first);
    return row->second(model, foldId);
}

} // namespace Intents

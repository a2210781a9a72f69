/*
 * Gathers a panel's facts from two separate lookups by the same identifier, the fold list and the
 * stored layouts. Either may find nothing, and the defaults then stand.
 */
#include "FoldView/FoldFacts.h"

#include "Base/FileOps.h"

FoldFacts FoldFacts::of(const QString& foldId, const QList<Fold>& folds, const QMap<QString, FoldLayout>& layouts)
{
    FoldFacts facts;
    facts.displayName = foldId;
    for (const Fold& fold : folds) {
        if (fold.id() != foldId)
            continue;
        facts.fold = fold;
        facts.displayName = fold.name;
        facts.isPortal = fold.portalID.has_value();
        facts.path = FileOps::localPath(fold.url);
        break;
    }
    // Looked up whether or not a fold matched, so stored options also apply to an identifier that
    // is not listed. An option absent from the layout falls back to the struct's default.
    if (const auto layout = layouts.constFind(foldId); layout != layouts.cend()) {
        facts.sort = layout->sort.value_or(FoldSort::name);
        facts.collapsed = layout->collapsed;
        facts.style = layout->style.value_or(FoldViewStyle::icons);
        facts.iconSize = layout->iconSize.value_or(FoldIconSize::small);
        facts.tint = layout->tint.value_or(FoldTint::none);
        facts.nameHidden = layout->nameHidden.value_or(false);
    }
    return facts;
}

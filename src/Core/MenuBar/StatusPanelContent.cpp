/*
 * Turns one snapshot of facts into the texts, symbols and enabled flags of the tray panel.
 * StatusPanelContent::of fills the fields, and the helpers before it build the summary, the tiles
 * and the fold rows. The facts are only read and the result keeps no link to them, so a changed
 * fact shows only after another call.
 */
#include "MenuBar/StatusPanelContent.h"

#include "FoldView/FoldStatus.h"
#include "Folds/NameRules.h"

namespace
{

QString summaryOf(qsizetype folds)
{
    if (folds == 0)
        return QStringLiteral("No folds yet");
    if (folds == 1)
        return QStringLiteral("1 fold");
    return QString::number(folds) + QStringLiteral(" folds");
}

QString shown(bool hidden)
{
    return hidden ? QStringLiteral("Hidden") : QStringLiteral("Shown");
}

// A tile is on while its icons, widgets or folds are hidden, the last one while the folds are
// raised. The first two tiles are enabled regardless of the facts; the two fold tiles need at
// least one fold.
std::array<SwitchTileContent, 4> tilesOf(const StatusPanelFacts& facts)
{
    // Either cause is enough, so the tile reads Hidden even when only the trigger hid the folds.
    const bool foldsHidden = facts.foldsHidden || facts.foldsHiddenByTrigger;
    const bool haveFolds = !facts.folds.isEmpty();
    return { {
        { QStringLiteral("Icons"), shown(facts.iconsHidden),
            facts.iconsHidden ? QStringLiteral("eye.slash.fill") : QStringLiteral("eye.fill"), facts.iconsHidden,
            facts.hotKey(HotKeyRole::hideIcons).displayString(), true, PanelAction::toggleIcons },
        { QStringLiteral("Widgets"), shown(facts.widgetsHidden),
            facts.widgetsHidden ? QStringLiteral("square.grid.2x2") : QStringLiteral("square.grid.2x2.fill"),
            facts.widgetsHidden, facts.hotKey(HotKeyRole::hideWidgets).displayString(), true,
            PanelAction::toggleWidgets },
        { QStringLiteral("Folds"), shown(foldsHidden),
            foldsHidden ? QStringLiteral("rectangle.stack.badge.minus") : QStringLiteral("rectangle.stack.fill"),
            foldsHidden, facts.hotKey(HotKeyRole::hideFolds).displayString(), haveFolds,
            PanelAction::toggleFoldsHidden },
        { QStringLiteral("Bring Forward"),
            facts.foldsRaised ? QStringLiteral("In Front") : QStringLiteral("On Desktop"),
            facts.foldsRaised ? QStringLiteral("square.stack.3d.up.fill")
                              : QStringLiteral("square.stack.3d.down.right"),
            facts.foldsRaised, facts.hotKey(HotKeyRole::raiseFolds).displayString(), haveFolds,
            PanelAction::toggleRaised },
    } };
}

// A fold missing from either map still gets a row: without an items entry it counts 0 items, and
// without a layout, or with a layout that sets no tint, it gets FoldTint::none.
FoldRowContent row(const Fold& fold, const StatusPanelFacts& facts)
{
    const QString id = fold.id();
    const bool portal = fold.portalID.has_value();
    // Both lookups may give the end iterator, which must be compared with cend() before it is
    // dereferenced.
    const auto layout = facts.layouts.constFind(id);
    const auto items = facts.items.constFind(id);
    const int count = items == facts.items.cend() ? 0 : int(items->size());
    // The spoken form always counts in the plural.
    const QString spoken = (portal ? QStringLiteral("Portal ") : QStringLiteral("Fold ")) + fold.name
        + QStringLiteral(", ") + QString::number(count) + QStringLiteral(" items. Open");
    return {
        id,
        fold.name,
        portal,
        layout == facts.layouts.cend() ? FoldTint::none : layout->tint.value_or(FoldTint::none),
        portal ? QStringLiteral("link") : QStringLiteral("folder"),
        itemCountText(count),
        spoken,
    };
}

} // namespace

// Each value falls back by itself: 1.0 without a build version gives "1.0 (?)".
QString StatusPanelContent::version(
    const std::optional<QString>& shortVersion, const std::optional<QString>& buildVersion)
{
    const QString unknown = QStringLiteral("?");
    return shortVersion.value_or(unknown) + QStringLiteral(" (") + buildVersion.value_or(unknown) + QStringLiteral(")");
}

StatusPanelContent StatusPanelContent::of(const StatusPanelFacts& facts)
{
    StatusPanelContent content;
    content.summary = summaryOf(facts.folds.size());
    content.problems = facts.problems;
    // A read error alone is not enough: with no problems there is no box to hold the button.
    content.offersPrivacySettings = !facts.problems.isEmpty() && facts.desktopReadError;
    content.tiles = tilesOf(facts);

    const bool haveFolds = !facts.folds.isEmpty();
    // Folds hidden and not in front cannot be opened or collapsed from here.
    const bool visible = facts.foldsRaised || !(facts.foldsHidden || facts.foldsHiddenByTrigger);
    content.showsCollapseToggle = haveFolds;
    content.collapseToggleTitle
        = facts.anyFoldCollapsed ? QStringLiteral("Expand All") : QStringLiteral("Collapse All");
    content.collapseToggleShortcut = facts.hotKey(HotKeyRole::expandFolds).displayString();
    content.collapseToggleEnabled = visible;
    // The rows keep the order of facts.folds.
    content.rows.reserve(facts.folds.size());
    for (const Fold& fold : facts.folds)
        content.rows.append(row(fold, facts));
    content.rowsEnabled = visible;

    content.newFoldShortcut = facts.hotKey(HotKeyRole::newFold).displayString();
    // Quotes newFoldShortcut, which must therefore be set first.
    content.newFoldHelp
        = QStringLiteral("New Fold (") + content.newFoldShortcut + QStringLiteral("). ") + FoldsRows::foldText;
    content.alignTitle = QStringLiteral("Align Folds  ") + facts.hotKey(HotKeyRole::alignFolds).displayString();
    // Aligning and saving need only that folds exist; unlike the rows, they stay enabled while the
    // folds are hidden.
    content.alignEnabled = haveFolds;
    content.saveLayoutEnabled = haveFolds;
    content.layoutNames = facts.savedLayoutNames;
    // Sorts the panel's own copy; the list in the facts keeps its order.
    NameRules::sortInNameOrder(content.layoutNames);

    // The count shapes only the title. With undoable set and a count of 0 the button is enabled
    // and reads plain "Undo".
    content.undoTitle = facts.undoableCount != 0
        ? QStringLiteral("Undo (") + QString::number(facts.undoableCount) + QStringLiteral(")")
        : QStringLiteral("Undo");
    content.undoEnabled = facts.undoable;

    content.versionText = QStringLiteral("Brimcove ") + version(facts.shortVersion, facts.buildVersion);
    // Title and action are set in pairs, so that the link does what it says. A version on offer
    // counts only together with an updater.
    if (facts.hasUpdater && facts.offeredVersion) {
        content.updateTitle = QStringLiteral("Install ") + *facts.offeredVersion;
        content.updateAction = PanelAction::installUpdate;
    } else {
        content.updateTitle = QStringLiteral("Check for Updates");
        content.updateAction = PanelAction::checkForUpdates;
    }
    // The busy flag is ignored without an updater, which leaves the link enabled.
    content.updateEnabled = !(facts.hasUpdater && facts.updaterBusy);
    return content;
}

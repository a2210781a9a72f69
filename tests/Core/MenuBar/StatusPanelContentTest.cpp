/*
 * Checks how a plain StatusPanelFacts value becomes the content of the status panel, from the
 * summary and tiles to the update link. StatusPanelContent::of does the whole conversion in one
 * call, so a test starts from facts(), changes the fields it is about and compares the result;
 * after a further change it calls of again. The helpers build folds, portals and items, and give
 * each role its own key so that mixed-up shortcuts are caught.
 */
#include "MenuBar/StatusPanelContent.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace
{

// An ordinary fold has no UUID; its name serves as the key in the items and layouts maps below.
Fold fold(const QString& name)
{
    return { QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/Brimcove/") + name), std::nullopt, name };
}

// A portal gets a new UUID on each call, so two portals of one name are different folds. Keep the
// returned value when its id() is needed later.
Fold portal(const QString& name)
{
    return { QUrl::fromLocalFile(QStringLiteral("/srv/") + name), QUuid::createUuid(), name };
}

// Items are numbered from 0 and have distinct paths; a count of 0 gives an empty list.
QList<FoldItem> items(int count)
{
    QList<FoldItem> list;
    for (int i = 0; i < count; ++i)
        list.append({ QUrl::fromLocalFile(QStringLiteral("/f/%1").arg(i)), QStringLiteral("%1").arg(i), {}, {} });
    return list;
}

// Distinct keys per role, so that a tile showing another role's key shows.
StatusPanelFacts facts()
{
    StatusPanelFacts facts;
    // Role numbers start at 1 and the array at 0, hence the - 1. The number doubles as the key
    // code: the role numbered 3 sits in slot 2 with Control and key code 3.
    for (const HotKeyRole role : HotKeyRoles::all)
        facts.hotKeys[HotKeyRoles::number(role) - 1] = { HotKeyRoles::number(role), HotKeyCombo::control };
    return facts;
}

// Rebuilds the combination that facts() stores for the role, so the two must change together.
QString key(HotKeyRole role)
{
    return HotKeyCombo { HotKeyRoles::number(role), HotKeyCombo::control }.displayString();
}

// A tile as one line: title, state, symbol, "on"/"off", "enabled"/"disabled".
QString describe(const SwitchTileContent& tile)
{
    // Flattening a tile lets a single comparison of string lists cover the whole row of tiles and
    // show the differing field on failure.
    return QStringList { tile.title, tile.state, tile.symbol, tile.on ? "on" : "off",
        tile.enabled ? "enabled" : "disabled" }
        .join(" | ");
}

} // namespace

// Portals count as folds here, and 1 takes the singular.
TEST(StatusPanelContent, SummaryCountsFoldsAndPortalsTogether)
{
    const struct {
        QList<Fold> folds;
        QString summary;
    } cases[] = {
        { {}, "No folds yet" },
        { { portal("Shared") }, "1 fold" },
        { { fold("A"), fold("B"), portal("C") }, "3 folds" },
    };
    for (const auto& c : cases) {
        StatusPanelFacts input = facts();
        input.folds = c.folds;
        EXPECT_EQ(StatusPanelContent::of(input).summary, c.summary);
    }
}

// For the first three tiles "on" means hidden, for the last it means in front. The two fold tiles
// are enabled by the presence of a fold or a portal, whatever their state, and
// foldsHiddenByTrigger counts as hiding just as foldsHidden does.
TEST(StatusPanelContent, TilesFollowTheStateTheyControl)
{
    const struct {
        const char* what;
        // Applied to a fresh facts() value, so no case inherits fields from the one before.
        std::function<void(StatusPanelFacts&)> set;
        QStringList tiles;
    } cases[] = {
        { "no folds: the two fold tiles are disabled", [](StatusPanelFacts&) {},
            { "Icons | Shown | eye.fill | off | enabled", "Widgets | Shown | square.grid.2x2.fill | off | enabled",
                "Folds | Shown | rectangle.stack.fill | off | disabled",
                "Bring Forward | On Desktop | square.stack.3d.down.right | off | disabled" } },
        { "everything in its other state",
            [](StatusPanelFacts& f) {
                // Without a fold the last two tiles would be disabled and the expected lines would
                // not match.
                f.folds = { fold("A") };
                f.iconsHidden = f.widgetsHidden = f.foldsHidden = f.foldsRaised = true;
            },
            { "Icons | Hidden | eye.slash.fill | on | enabled", "Widgets | Hidden | square.grid.2x2 | on | enabled",
                "Folds | Hidden | rectangle.stack.badge.minus | on | enabled",
                "Bring Forward | In Front | square.stack.3d.up.fill | on | enabled" } },
        { "folds hidden by the privacy trigger alone read as hidden",
            [](StatusPanelFacts& f) {
                f.folds = { portal("P") };
                f.foldsHiddenByTrigger = true;
            },
            { "Icons | Shown | eye.fill | off | enabled", "Widgets | Shown | square.grid.2x2.fill | off | enabled",
                "Folds | Hidden | rectangle.stack.badge.minus | on | enabled",
                "Bring Forward | On Desktop | square.stack.3d.down.right | off | enabled" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StatusPanelFacts input = facts();
        c.set(input);
        const auto content = StatusPanelContent::of(input);
        QStringList tiles;
        for (const auto& tile : content.tiles)
            tiles << describe(tile);
        EXPECT_EQ(tiles, c.tiles);
    }
}

// The tiles come in a fixed order and the two arrays below follow it by index, so tile 2 goes with
// hideFolds and toggleFoldsHidden. Moving a tile means moving its entries in both.
TEST(StatusPanelContent, TilesShowTheirOwnHotKeyAndSpeakTitleStateAndShortcut)
{
    StatusPanelFacts input = facts();
    input.folds = { fold("A") };
    // Raised so that the last tile has the state "In Front", which its spoken name joins to the
    // title with a comma.
    input.foldsRaised = true;
    const auto tiles = StatusPanelContent::of(input).tiles;
    const HotKeyRole roles[]
        = { HotKeyRole::hideIcons, HotKeyRole::hideWidgets, HotKeyRole::hideFolds, HotKeyRole::raiseFolds };
    const PanelAction actions[] = { PanelAction::toggleIcons, PanelAction::toggleWidgets,
        PanelAction::toggleFoldsHidden, PanelAction::toggleRaised };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].shortcut, key(roles[i])) << i;
        EXPECT_EQ(tiles[i].action, actions[i]) << i;
        EXPECT_EQ(tiles[i].accessibleDescription(), "Shortcut " + key(roles[i])) << i;
    }
    EXPECT_EQ(tiles[3].accessibleName(), "Bring Forward, In Front");
}

// The button follows desktopReadError and not the presence of a problem: the second case has a
// problem and no button. The texts come through unchanged and in order.
TEST(StatusPanelContent, ProblemsShowInOrderAndOfferPrivacySettingsOnlyForTheDesktopReadProblem)
{
    const struct {
        QStringList problems;
        bool desktopReadError;
        bool button;
    } cases[] = {
        { {}, false, false },
        { { "The Desktop is not watched." }, false, false },
        { { "Brimcove cannot read the Desktop.", "The folds root is a file." }, true, true },
    };
    for (const auto& c : cases) {
        StatusPanelFacts input = facts();
        input.problems = c.problems;
        input.desktopReadError = c.desktopReadError;
        const auto content = StatusPanelContent::of(input);
        EXPECT_EQ(content.problems, c.problems);
        EXPECT_EQ(content.offersPrivacySettings, c.button) << c.problems.join(',').toStdString();
    }
}

// Rows keep the order of the folds and find their items and layouts by id. "Empty" has an entry in
// neither map and still gets a row, with 0 items and no tint. The visible count uses the singular
// for 1 while the spoken text keeps the plural, so "One" shows "1 item" and speaks "1 items".
TEST(StatusPanelContent, FoldRowsShowTintKindCountAndSpeakInThePlural)
{
    StatusPanelFacts input = facts();
    // Kept in a variable because its random id is the key in both maps; another portal("Shared")
    // would match neither.
    const Fold shared = portal("Shared");
    input.folds = { fold("Empty"), fold("One"), fold("Many & More"), shared, fold("Untinted") };
    input.items = { { "One", items(1) }, { "Many & More", items(12) }, { shared.id(), items(1) } };
    FoldLayout tinted = FoldLayout::make({ 0, 0, 200, 200 }, false);
    tinted.tint = FoldTint::green;
    // Copied from tinted and then reset, so that a layout without a tint is covered as well as a
    // missing layout.
    FoldLayout none = tinted;
    none.tint = FoldTint::none;
    input.layouts = { { "One", tinted }, { shared.id(), tinted }, { "Untinted", none },
        { "Many & More", FoldLayout::make({ 0, 0, 200, 200 }, true) } };

    const auto rows = StatusPanelContent::of(input).rows;
    const struct {
        QString name;
        FoldTint tint;
        QString symbol;
        QString count;
        QString spoken;
    } expected[] = {
        { "Empty", FoldTint::none, "folder", "0 items", "Fold Empty, 0 items. Open" },
        { "One", FoldTint::green, "folder", "1 item", "Fold One, 1 items. Open" },
        { "Many & More", FoldTint::none, "folder", "12 items", "Fold Many & More, 12 items. Open" },
        { "Shared", FoldTint::green, "link", "1 item", "Portal Shared, 1 items. Open" },
        { "Untinted", FoldTint::none, "folder", "0 items", "Fold Untinted, 0 items. Open" },
    };
    // A wrong size ends the test here, as the loop indexes rows by the expected count.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].id, input.folds[i].id());
        EXPECT_EQ(rows[i].tint, expected[i].tint);
        EXPECT_EQ(rows[i].symbol, expected[i].symbol);
        EXPECT_EQ(rows[i].count, expected[i].count);
        EXPECT_EQ(rows[i].accessibleText, expected[i].spoken);
    }
}

// Enabled means raised, or hidden by neither cause. The last case sets both causes and raised, and
// being in front wins: true || !(true || true) is true.
TEST(StatusPanelContent, HiddenFoldsDisableTheRowsAndTheCollapseToggleUntilTheyAreInFront)
{
    const struct {
        bool hidden;
        bool byTrigger;
        bool raised;
        bool enabled;
    } cases[] = {
        { false, false, false, true },
        { true, false, false, false },
        { false, true, false, false },
        { true, true, true, true },
    };
    for (const auto& c : cases) {
        StatusPanelFacts input = facts();
        input.folds = { fold("A") };
        input.foldsHidden = c.hidden;
        input.foldsHiddenByTrigger = c.byTrigger;
        input.foldsRaised = c.raised;
        const auto content = StatusPanelContent::of(input);
        EXPECT_EQ(content.rowsEnabled, c.enabled) << c.hidden << c.byTrigger << c.raised;
        EXPECT_EQ(content.collapseToggleEnabled, c.enabled) << c.hidden << c.byTrigger << c.raised;
    }
}

// Goes from no folds to one fold to a collapsed one, computing the content again after each
// change. The shortcuts for aligning and for a new fold are there even while there is nothing to
// align.
TEST(StatusPanelContent, TheFoldListHeaderAndCommandsFollowWhetherThereAreFolds)
{
    StatusPanelFacts input = facts();
    auto content = StatusPanelContent::of(input);
    EXPECT_FALSE(content.showsCollapseToggle);
    EXPECT_TRUE(content.rows.isEmpty());
    EXPECT_FALSE(content.alignEnabled);
    EXPECT_FALSE(content.saveLayoutEnabled);
    // Two spaces separate the title from the shortcut.
    EXPECT_EQ(content.alignTitle, "Align Folds  " + key(HotKeyRole::alignFolds));
    EXPECT_EQ(content.newFoldShortcut, key(HotKeyRole::newFold));
    EXPECT_EQ(content.newFoldHelp,
        "New Fold (" + key(HotKeyRole::newFold)
            + "). A fold is a new folder in Desktop/Brimcove, shown as a panel on your desktop. Drag files into it "
              "to file them away; they are ordinary files in that folder.");

    input.folds = { fold("A") };
    content = StatusPanelContent::of(input);
    EXPECT_TRUE(content.showsCollapseToggle);
    EXPECT_EQ(content.collapseToggleTitle, "Collapse All");
    EXPECT_EQ(content.collapseToggleShortcut, key(HotKeyRole::expandFolds));
    EXPECT_TRUE(content.alignEnabled);
    EXPECT_TRUE(content.saveLayoutEnabled);
    // The toggle now offers the opposite: with something collapsed it expands, otherwise it
    // collapses.
    input.anyFoldCollapsed = true;
    EXPECT_EQ(StatusPanelContent::of(input).collapseToggleTitle, "Expand All");
}

// The names are sorted again for display: digits compare by value, so "L9" precedes "L10", and
// case neither parts "Desk" from "desk" nor puts "alpha" behind "Zed". Saved layouts are listed
// without a fold, but saving is disabled until there is one.
TEST(StatusPanelContent, SavedLayoutsListByNumberValueWithCaseNeighboursAndEvenWithoutFolds)
{
    StatusPanelFacts input = facts();
    // As the table reads them: by code point, so "L10" before "L9" and "Zed" before "alpha".
    input.savedLayoutNames = { "Desk", "L10", "L9", "Zed", "alpha", "desk" };
    const auto content = StatusPanelContent::of(input);
    EXPECT_EQ(content.layoutNames, (QStringList { "alpha", "Desk", "desk", "L9", "L10", "Zed" }));
    EXPECT_FALSE(content.saveLayoutEnabled);
}

// With undoable set and a count of 7 the title becomes "Undo (7)"; without a batch it stays bare,
// with no "(0)".
TEST(StatusPanelContent, UndoCountsTheBatchAndIsOffWithoutOne)
{
    StatusPanelFacts input = facts();
    auto content = StatusPanelContent::of(input);
    EXPECT_EQ(content.undoTitle, "Undo");
    EXPECT_FALSE(content.undoEnabled);
    input.undoable = true;
    input.undoableCount = 7;
    content = StatusPanelContent::of(input);
    EXPECT_EQ(content.undoTitle, "Undo (7)");
    EXPECT_TRUE(content.undoEnabled);
}

// The two values fall back independently, so a missing build leaves the version number in place,
// and the reverse.
TEST(StatusPanelContent, VersionShowsAQuestionMarkForEachMissingValue)
{
    const struct {
        std::optional<QString> shortVersion;
        std::optional<QString> build;
        QString text;
    } cases[] = {
        { "1.4.2", "381", "Brimcove 1.4.2 (381)" },
        { "1.4.2", std::nullopt, "Brimcove 1.4.2 (?)" },
        { std::nullopt, "381", "Brimcove ? (381)" },
        { std::nullopt, std::nullopt, "Brimcove ? (?)" },
    };
    for (const auto& c : cases) {
        StatusPanelFacts input = facts();
        input.shortVersion = c.shortVersion;
        input.buildVersion = c.build;
        EXPECT_EQ(StatusPanelContent::of(input).versionText, c.text);
    }
}

// Without an updater the offer and the busy flag are both ignored: the second case still has an
// enabled check. With one, the offer decides title and action, and busy merely disables the link.
// The offered version goes into the title as it stands, angle brackets included.
TEST(StatusPanelContent, TheUpdateLinkChecksOrInstallsAndWaitsWhileTheUpdaterIsBusy)
{
    const struct {
        bool updater;
        std::optional<QString> offer;
        bool busy;
        QString title;
        PanelAction action;
        bool enabled;
    } cases[] = {
        { false, std::nullopt, false, "Check for Updates", PanelAction::checkForUpdates, true },
        { false, "9.9", true, "Check for Updates", PanelAction::checkForUpdates, true },
        { true, std::nullopt, false, "Check for Updates", PanelAction::checkForUpdates, true },
        { true, std::nullopt, true, "Check for Updates", PanelAction::checkForUpdates, false },
        { true, "2.0.1-beta <b>", false, "Install 2.0.1-beta <b>", PanelAction::installUpdate, true },
        { true, "2.0.1", true, "Install 2.0.1", PanelAction::installUpdate, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        StatusPanelFacts input = facts();
        input.hasUpdater = c.updater;
        input.offeredVersion = c.offer;
        input.updaterBusy = c.busy;
        const auto content = StatusPanelContent::of(input);
        EXPECT_EQ(content.updateTitle, c.title);
        EXPECT_EQ(content.updateAction, c.action);
        EXPECT_EQ(content.updateEnabled, c.enabled);
    }
}

#pragma once

#include "Base/Words.h"
#include "Folds/Fold.h"
#include "Folds/FoldItem.h"
#include "Folds/FoldLayout.h"
#include "Folds/FoldViewOptions.h"
#include "HotKeys/HotKeyCombo.h"
#include "HotKeys/HotKeyRole.h"
#include "Settings/ShortcutRows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What the tray panel reads of the model, the settings, the updater and the running bundle.
struct StatusPanelFacts {
    QList<Fold> folds;
    QMap<QString, QList<FoldItem>> items; // by fold identifier
    QStringList problems; // in the model's order
    bool desktopReadError = false;
    bool iconsHidden = false;
    bool widgetsHidden = false;
    bool foldsHidden = false;
    bool foldsHiddenByTrigger = false;
    bool foldsRaised = false;
    bool anyFoldCollapsed = false;
    bool undoable = false; // a batch can be undone
    int undoableCount = 0;
    QMap<QString, FoldLayout> layouts; // by fold identifier
    QStringList savedLayoutNames; // in the order the table holds them
    std::array<HotKeyCombo, HotKeyRoles::all.size()> hotKeys; // by role number - 1
    bool hasUpdater = false;
    std::optional<QString> offeredVersion; // the version of the update on offer
    bool updaterBusy = false;
    // The running bundle's "CFBundleShortVersionString" and "CFBundleVersion".
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;

    const HotKeyCombo& hotKey(HotKeyRole role) const { return hotKeys[HotKeyRoles::number(role) - 1]; }
};

// The command behind a tile or the update link.
enum class PanelAction {
    toggleIcons,
    toggleWidgets,
    toggleFoldsHidden,
    toggleRaised,
    checkForUpdates,
    installUpdate,
};

// One of the four switch tiles.
struct SwitchTileContent {
    QString title;
    QString state;
    QString symbol;
    bool on = false; // drawn highlighted
    QString shortcut;
    bool enabled = true;
    PanelAction action = PanelAction::toggleIcons;

    QString accessibleName() const { return title + QStringLiteral(", ") + state; }
    QString accessibleDescription() const { return QStringLiteral("Shortcut ") + shortcut; }

    bool operator==(const SwitchTileContent&) const = default;
};

// One entry of the fold list.
struct FoldRowContent {
    QString id;
    QString name;
    bool isPortal = false;
    FoldTint tint = FoldTint::none;
    QString symbol; // "folder" or "link"
    QString count; // "1 item", "n items"
    QString accessibleText;

    bool operator==(const FoldRowContent&) const = default;
};

// The whole tray panel, top to bottom, derived afresh from the facts.
struct StatusPanelContent {
    QString summary;

    // No box while there are no problems.
    QStringList problems;
    bool offersPrivacySettings = false;

    // Icons, Widgets, Folds, Bring Forward.
    std::array<SwitchTileContent, 4> tiles;

    // The fold list's header switch, shown only while there are folds.
    bool showsCollapseToggle = false;
    QString collapseToggleTitle;
    QString collapseToggleShortcut;
    bool collapseToggleEnabled = false;
    QList<FoldRowContent> rows; // empty: the explanation shows instead
    bool rowsEnabled = false;

    QString newFoldShortcut;
    QString newFoldHelp;
    QString alignTitle;
    bool alignEnabled = false;
    bool saveLayoutEnabled = false;
    QStringList layoutNames; // in the order both layout menus list them

    QString undoTitle;
    bool undoEnabled = false;

    QString versionText; // "Brimcove 1.0 (12)"
    QString updateTitle;
    PanelAction updateAction = PanelAction::checkForUpdates;
    bool updateEnabled = true;

    bool operator==(const StatusPanelContent&) const = default;

    static StatusPanelContent of(const StatusPanelFacts& facts);

    // The version as the footer shows it: "?" stands for a missing value.
    static QString version(const std::optional<QString>& shortVersion, const std::optional<QString>& buildVersion);
};

// The panel's fixed texts.
namespace StatusPanelTexts
{

inline const QString title = QStringLiteral("Brimcove");
inline const QString openPrivacySettings = QStringLiteral("Open Privacy Settings…");
inline const QString yourFolds = QStringLiteral("Your Folds");
inline const QString emptyList
    = QStringLiteral("A fold is a panel on your desktop for files you want to keep at hand. Make one below.");
inline const QString newFold = QStringLiteral("New Fold");
inline const QString newPortal = QStringLiteral("New Portal…");
inline const QString newPortalHelp = FoldsRows::portalText;
inline const QString moreCommands = QStringLiteral("More fold commands");
inline const QString moreCommandsHelp = QStringLiteral("Clean up and layouts");
inline const QString saveLayout = QStringLiteral("Save Layout…");
inline const QString restoreLayout = QStringLiteral("Restore Layout");
inline const QString deleteLayout = QStringLiteral("Delete Layout");
inline const QString tidy = Words::tidyDesktop;
inline const QString undoHelp
    = QStringLiteral("Undo Last Move: puts back what the last tidy, automatic move or drag moved.");
inline const QString settings = QStringLiteral("Settings…");
inline const QString quit = QStringLiteral("Quit");

} // namespace StatusPanelTexts

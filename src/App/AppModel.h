#pragma once

#include "App/DesktopServices.h"
#include "App/FolderProbe.h"
#include "Base/BrimcovePaths.h"
#include "Base/FileOps.h"
#include "Base/PlatformError.h"
#include "Desktop/FoldPresentation.h"
#include "Desktop/IconVisibility.h"
#include "Folds/Fold.h"
#include "Folds/FoldItem.h"
#include "Folds/FoldLayout.h"
#include "Folds/PortalState.h"
#include "HotKeys/HotKeyCombo.h"
#include "HotKeys/HotKeyRole.h"
#include "Platform/Scheduler.h"
#include "Tidy/WatchEchoes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AutoTidy;
class BrimcoveError;
class DesktopHiding;
struct FileMover;
class FoldItemReader;
struct FoldStore;
class HotKeyBindings;
class PreferencesDomain;
class SettingsStore;
struct TidyPlanner;
enum class FileCategory;
struct MoveReport;
struct PlannedMove;
struct TidyRules;
struct UndoOutcome;

using ScreenshotNameSource = std::function<std::optional<QString>()>;

// The one application model: the folds, portals and items every window shows, the problems,
// and the commands on folds, portals and items. It never opens a window: it reports through
// its hooks and its observable state, each property with its own change signal, announced only
// when a new value differs from the old one. Main thread only.
class AppModel : public QObject
{
    Q_OBJECT

public:
    // What the model reaches of the system besides its services.
    struct Environment {
        PreferencesDomain* preferences = nullptr; // where the settings are kept
        Scheduler scheduler;
        FileOps::RenameFunction rename; // the exclusive rename of every move
        std::function<std::expected<void, PlatformError>(const QUrl& item)> trash; // puts one item in the Trash
        FolderProbe openFolder; // opens a folder for listing
        ScreenshotNameSource screenshotName; // the screenshot tool's name prefix, for the standard rules
        // The real path of the running executable: an installed copy offers launch at login once.
        QString executable;
    };

    // This application's identifier, as the frontmost-application service reports it.
    static inline const QString appId = QStringLiteral("global.vantro.brimcove");

    // Builds the model on the user's base locations around the two visibility chains the shell
    // made (desktop icons, desktop widgets); fails only when the Desktop or the data folder
    // cannot be located, and then reads no setting and creates no service.
    static std::expected<std::unique_ptr<AppModel>, PlatformError> make(
        Environment environment, DesktopServices services, IconVisibility icons, IconVisibility widgets);
    ~AppModel() override;

    // The model the shell published, for callers that have no other way to it (the desktop
    // actions). Written once, after the hooks are installed and before start().
    static AppModel* shared() { return s_shared; }
    static void setShared(AppModel* model);

    // The hooks the shell installs; each does nothing until then. Called on the main thread.
    std::function<void()> onChange = [] {};
    std::function<void(const QString& title, const QString& detail)> showMessage
        = [](const QString&, const QString&) {};
    // The reply takes the 0-based index of the chosen button.
    std::function<void(
        const QString& title, const QString& message, const QStringList& buttons, std::function<void(int)> reply)>
        ask = [](const QString&, const QString&, const QStringList&, std::function<void(int)>) {};
    std::function<void()> willHideFolds = [] {};
    std::function<void()> showTidyPreview = [] {};
    std::function<void()> newFold = [] {};
    std::function<void()> toggleAllCollapsed = [] {};
    std::function<void()> alignFolds = [] {};
    std::function<void(const QString& foldId)> focusFold = [](const QString&) {};

    const BrimcovePaths& paths() const { return m_paths; }
    SettingsStore& settings() { return *m_settings; }

    // The folds on disk in name order, then the portals in list order.
    const QList<Fold>& folds() const { return m_folds; }
    // Fold identifier to its items; a fold without an entry lists nothing.
    const QMap<QString, QList<FoldItem>>& items() const { return m_items; }
    // A portal's fold identifier to what its folder gave.
    const QMap<QString, PortalState>& portalStates() const { return m_portalStates; }
    // Portals whose folder may no longer be shown as a portal.
    const QSet<QString>& misplacedPortals() const { return m_misplacedPortals; }
    // Fold identifier to why its folder could not be listed.
    const QMap<QString, QString>& foldProblems() const { return m_foldProblems; }
    bool foldsRaised() const;
    std::optional<QUuid> undoableBatchID() const { return m_undoableBatchID; }
    int undoableCount() const { return m_undoableCount; }
    bool settingsOpen() const { return m_settingsOpen; }
    void setSettingsOpen(bool open);
    // The panel that is to take the keyboard; its view sets it back to none.
    const std::optional<QString>& focusRequest() const { return m_focusRequest; }
    void setFocusRequest(std::optional<QString> foldId);
    const std::optional<QString>& desktopReadError() const { return m_desktopReadError; }
    // The Desktop read, Desktop watch, portal watch (in fold order), folds root and tidying
    // problems that are set, in that order.
    QStringList problems() const;

    // The icons setting read hidden after the last change or refresh.
    bool iconsHidden() const;
    // The widgets setting read hidden after the last change of the widgets.
    bool widgetsHidden() const;
    bool foldsHidden() const;
    bool foldsHiddenByTrigger() const;
    // A listed application is in front while privacy is on: folds blur names and previews.
    bool privacyAppInFront() const;
    // Why the application last chosen for the privacy list was refused.
    const std::optional<QString>& privacyNote() const;
    // The registration failure of each role that has one.
    const QMap<HotKeyRole, QString>& hotKeyErrors() const;
    // Why the combination just typed in the recorder was refused.
    const std::optional<QString>& hotKeyNote() const;
    // The role whose combination is being recorded.
    const std::optional<HotKeyRole>& recording() const;
    bool accessibilityTrusted() const { return m_accessibilityTrusted; }
    // The latest note of automatic tidying or of the age sweep.
    const std::optional<QString>& tidyNote() const;
    bool launchAtLogin() const { return m_launchAtLogin; }
    // Why the last change of launch at login failed.
    const std::optional<QString>& launchAtLoginNote() const { return m_launchAtLoginNote; }
    // Where the panels stand and whether they show.
    FoldPresentation presentation() const;
    // Some listed fold's stored layout is collapsed.
    bool anyFoldCollapsed() const;

    // Registers the hot keys, installs the watch and the observers, lists everything once,
    // starts the hourly sweep check, makes the one-time launch-at-login offer, reads the
    // permissions and evaluates the frontmost application.
    void start();
    // Brings folds, portals, items, problems and the undo state up to date; ends in onChange.
    void refresh();

    // Hiding and raising. Every change ends in onChange.
    // Puts raised folds back just above the desktop.
    void lowerFolds();
    // Raises the folds in front of other windows; nothing without folds or under a modal window.
    void raiseFolds();
    void toggleRaised();
    void toggleFoldsHidden();
    // The user hides (true) or shows the icons: the privacy trigger gives up what it hid.
    void setIconsHiddenByUser(bool hidden);
    void toggleIcons();
    void toggleWidgets();
    // Whether the widgets hide and show with the icons; applied at once while the icons are hidden.
    void setHideWidgets(bool on);
    // A Focus that asks to hide the desktop is on (true) or not.
    void setFocusHiding(bool on);
    void setPrivacyEnabled(bool on);
    // Adds the application whose desktop entry is at `application` to the privacy list.
    void addPrivacyApp(const QUrl& application);
    void removePrivacyApp(const QString& identifier);

    // Hot keys.
    HotKeyCombo combo(HotKeyRole role) const;
    // Registers and stores `combo` for `role`; a refused, unchanged or unregistrable one is not stored.
    void setHotKey(HotKeyRole role, const HotKeyCombo& combo);
    void startRecordingHotKey(HotKeyRole role);
    void stopRecordingHotKey();
    // One key press in the application's own windows, as the combination it makes; true when the
    // recorder consumed it, false when it goes on to the window.
    bool recorderKeyDown(const HotKeyCombo& combo);
    // Does what the hot key of `role` does, as when the desktop reports its press.
    void hotKeyPressed(HotKeyRole role);

    // Launch at login and permissions.
    void setLaunchAtLogin(bool on);
    // Reads the trust for desktop clicks again, runs the double-click monitor only while the
    // setting is on and trusted, and reads the launch-at-login state again.
    void refreshPermissions();

    // Tidying. The tidy the user starts, for the preview: every file that would move now.
    std::expected<QList<PlannedMove>, BrimcoveError> tidyPlan() const;
    // Carries out the previewed moves; refreshes also when the mover fails.
    std::expected<MoveReport, BrimcoveError> runTidy(const QList<PlannedMove>& moves);
    // Switches automatic tidying; on again takes a new baseline of the Desktop's names.
    void setContinuousTidy(bool on);
    void setCategory(FileCategory category, bool enabled);
    void updateTidyRules(const std::function<void(TidyRules&)>& change);
    // The name the screenshot tool gives new screenshots, for a rule that files them.
    QString screenshotPrefix() const;
    // Whether `report` is the batch that can be undone now.
    bool isUndoable(const MoveReport& report) const;
    // Undoes the last batch, or, with `only`, that batch if it still is the last one.
    std::expected<UndoOutcome, BrimcoveError> undoLastMove(std::optional<QUuid> only = std::nullopt);

    // Fold and portal commands. The two that fail return the storage error for the caller to
    // show; the others report through showMessage and ask. They take their arguments by value:
    // a caller may pass a fold of folds(), which their own refresh replaces.
    std::expected<Fold, BrimcoveError> createFold(const QString& typed);
    std::expected<void, BrimcoveError> addPortal(const QUrl& folder);
    void removePortal(Fold fold);
    // `standing` is the layout the fold's panel stands in now; a fold folder renamed to a new
    // identifier takes it along in one write (its panel opens where the old one stood, stored
    // frame or not). Answers the new identifier when the rename gave the fold one.
    std::optional<QString> renameFold(
        Fold fold, const QString& typed, std::optional<FoldLayout> standing = std::nullopt);
    std::optional<QUrl> renameItem(QUrl item, Fold fold, const QString& typed);
    void trash(QList<QUrl> items, Fold fold);
    void removeFold(Fold fold);
    void drop(const QList<QUrl>& urls, Fold fold);

    // One line per skipped entry: its file name, ": " and the reason.
    static QString skippedList(const MoveReport& report);

Q_SIGNALS:
    void foldsChanged();
    // The items of these folds changed: listed otherwise, gone or listed for the first time.
    void itemsChanged(const QSet<QString>& foldIds);
    void portalStatesChanged();
    void misplacedPortalsChanged();
    void foldProblemsChanged();
    void foldsRaisedChanged();
    void undoableBatchIDChanged();
    void undoableCountChanged();
    void settingsOpenChanged();
    void focusRequestChanged();
    void desktopReadErrorChanged();
    // Any of the texts behind problems() changed.
    void problemsChanged();
    void iconsHiddenChanged();
    void widgetsHiddenChanged();
    void foldsHiddenChanged();
    void foldsHiddenByTriggerChanged();
    void privacyAppInFrontChanged();
    void privacyNoteChanged();
    void hotKeyErrorsChanged();
    void hotKeyNoteChanged();
    void recordingChanged();
    void accessibilityTrustedChanged();
    void tidyNoteChanged();
    void launchAtLoginChanged();
    void launchAtLoginNoteChanged();

private:
    AppModel(BrimcovePaths paths, Environment environment, DesktopServices services, IconVisibility icons,
        IconVisibility widgets);

    // Stores every assignment; announces only a different value.
    template <typename T> void assign(T& field, T value, void (AppModel::*changed)())
    {
        const bool differs = !(field == value);
        field = std::move(value);
        if (differs)
            Q_EMIT(this->*changed)();
    }
    // Stores a problem text, logging it when it is new or different.
    void assignProblem(std::optional<QString>& field, std::optional<QString> value, void (AppModel::*changed)());
    // Stores the folds' problems, logging each new or different one.
    void assignFoldProblems(QMap<QString, QString> problems);
    // Stores the items, announcing the folds whose items differ.
    void assignItems(QMap<QString, QList<FoldItem>> items);

    // Refreshes everything; with `changedFolders` (canonical real paths a watch batch named), keeps
    // the listings of the other folders from the last refresh.
    void refreshReading(const std::optional<QSet<QString>>& changedFolders);
    void refreshFolds(const std::optional<QSet<QString>>& changedFolders);
    // Refreshes after an automatic tidy moved files.
    void refreshAfter(const MoveReport& moves);
    // The model has just moved entries from `gone` to `arrived` (or just `gone`, to the Trash):
    // the watcher's report of exactly that is no reason to read again. Answers the folders
    // concerned, in the canonical form of their real paths.
    QSet<QString> expectOwnChanges(const QList<QUrl>& gone, const QList<QUrl>& arrived);
    QSet<QString> expectOwnMoves(const MoveReport& report);
    // `current` maps each fold on disk to its folder's inode number, as the listing found it.
    void carryLayoutsAcrossRenames(const QMap<QString, quint64>& current);
    // `realPaths`: the real path of each fold's and each portal's folder (else its plain path),
    // in that order; `realRoot` the folds root's.
    void watchListedFolders(const QList<Fold>& diskFolds, const QList<Fold>& portals, const QString& realRoot,
        const QStringList& realPaths);
    void filesChanged(const QStringList& paths, bool rescan);

    // Hands each change signal of a part on as the model's own.
    void relayParts();

    void offerLaunchAtLogin();
    void refreshLaunchAtLogin();

    QStringList realFoldNames() const;
    std::expected<void, BrimcoveError> trashFold(const Fold& fold);
    void trashFoldReporting(Fold fold);
    void emptyAndTrash(Fold fold);
    // Moves a fold's stored layout, or `replacement` when one is given, to a new identifier, in
    // one save.
    void moveLayout(const QString& from, const QString& to, std::optional<FoldLayout> replacement = std::nullopt);

    inline static QPointer<AppModel> s_shared;

    BrimcovePaths m_paths;
    Environment m_environment;
    DesktopServices m_services;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FoldStore> m_foldStore;
    std::unique_ptr<TidyPlanner> m_planner;
    std::unique_ptr<FileMover> m_mover;
    std::unique_ptr<FoldItemReader> m_itemReader;
    // The journal as last read, kept until its files change.
    struct JournalRead;
    std::unique_ptr<JournalRead> m_journalRead;
    struct Listings;
    std::unique_ptr<Listings> m_listings;
    std::optional<DesktopWatcherPort> m_watcher;
    std::optional<DesktopClickPort> m_clickMonitor;
    QSet<QString> m_listedFolders;
    WatchEchoes m_echoes;
    QList<Fold> m_folds;
    QMap<QString, QList<FoldItem>> m_items;
    QMap<QString, PortalState> m_portalStates;
    QSet<QString> m_misplacedPortals;
    QMap<QString, QString> m_foldProblems;
    std::optional<QUuid> m_undoableBatchID;
    int m_undoableCount = 0;
    bool m_settingsOpen = false;
    std::optional<QString> m_focusRequest;
    std::optional<QString> m_desktopReadError;
    std::optional<QString> m_desktopWatchError;
    QMap<QString, QString> m_portalWatchErrors; // portal's fold identifier -> why it is not watched
    std::optional<QString> m_foldsRootProblem;
    bool m_accessibilityTrusted = false;
    bool m_launchAtLogin = false;
    std::optional<QString> m_launchAtLoginNote;

    // The parts, made after everything they refer to and destroyed before it.
    std::unique_ptr<DesktopHiding> m_hiding;
    std::unique_ptr<HotKeyBindings> m_hotKeys;
    std::unique_ptr<AutoTidy> m_autoTidy;
};

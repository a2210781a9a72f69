#pragma once

#include "App/DesktopServices.h"
#include "App/FoldItemReader.h"
#include "App/FolderProbe.h"
#include "App/SettingsStore.h"
#include "Core/BrimcoveError.h"
#include "Core/BrimcovePaths.h"
#include "Core/FileMover.h"
#include "Core/FileOps.h"
#include "Core/Fold.h"
#include "Core/FoldItem.h"
#include "Core/FoldStore.h"
#include "Core/MoveReport.h"
#include "Core/PlatformError.h"
#include "Core/PortalState.h"
#include "Core/TidyPlanner.h"
#include "Platform/Scheduler.h"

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

class PreferencesDomain;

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
        PreferencesDomain* defaults = nullptr; // where the settings are kept
        Scheduler scheduler;
        FileOps::RenameFunction rename; // the exclusive rename of every move
        FoldStore::TrashFunction trash; // puts one item in the Trash
        FolderProbe openFolder; // opens a folder for listing
        ScreenshotNameSource screenshotName; // the screenshot tool's name prefix, for the standard rules

        // The user's own settings domain, the system clock, the exclusive rename, the
        // desktop's trash, opendir and the screenshot tool's preferences domain.
        static Environment live();
    };

    // Builds the model on the user's base locations; fails only when the Desktop or the data
    // folder cannot be located, and then reads no setting and creates no service.
    static std::expected<std::unique_ptr<AppModel>, PlatformError> make(
        Environment environment, DesktopServices services);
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

    // The folds on disk in Finder order, then the portals in list order.
    const QList<Fold>& folds() const { return m_folds; }
    // Fold identifier to its items; a fold without an entry lists nothing.
    const QMap<QString, QList<FoldItem>>& items() const { return m_items; }
    // A portal's fold identifier to what its folder gave.
    const QMap<QString, PortalState>& portalStates() const { return m_portalStates; }
    // Portals whose folder may no longer be shown as a portal.
    const QSet<QString>& misplacedPortals() const { return m_misplacedPortals; }
    // Fold identifier to why its folder could not be listed.
    const QMap<QString, QString>& foldProblems() const { return m_foldProblems; }
    bool foldsRaised() const { return m_foldsRaised; }
    std::optional<QUuid> undoableBatchID() const { return m_undoableBatchID; }
    int undoableCount() const { return m_undoableCount; }
    bool settingsOpen() const { return m_settingsOpen; }
    void setSettingsOpen(bool open);
    // The panel that is to take the keyboard; its view sets it back to none.
    const std::optional<QString>& focusRequest() const { return m_focusRequest; }
    void setFocusRequest(std::optional<QString> foldId);
    const std::optional<QString>& desktopReadError() const { return m_desktopReadError; }
    // The Desktop read, Desktop watch, folds root and tidying problems that are set, in that order.
    QStringList problems() const;

    // Installs the watch on the listed folders and lists everything once.
    void start();
    // Brings folds, portals, items, problems and the undo state up to date; ends in onChange.
    void refresh();
    // Puts raised folds back just above the desktop.
    void lowerFolds();

    // Fold and portal commands. The two that fail return the storage error for the caller to
    // show; the others report through showMessage and ask. They take their arguments by value:
    // a caller may pass a fold of folds(), which their own refresh replaces.
    std::expected<Fold, BrimcoveError> createFold(const QString& typed);
    std::expected<void, BrimcoveError> addPortal(const QUrl& folder);
    void removePortal(Fold fold);
    void renameFold(Fold fold, const QString& typed);
    std::optional<QUrl> renameItem(QUrl item, Fold fold, const QString& typed);
    void trash(QList<QUrl> items, Fold fold);
    void removeFold(Fold fold);
    void drop(const QList<QUrl>& urls, Fold fold);

    // One line per skipped entry: its file name, ": " and the reason.
    static QString skippedList(const MoveReport& report);

Q_SIGNALS:
    void foldsChanged();
    void itemsChanged();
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

private:
    AppModel(BrimcovePaths paths, Environment environment, DesktopServices services);

    template <typename T> void assign(T& field, T value, void (AppModel::*changed)());
    // Stores a problem text, logging it when it is new or different.
    void assignProblem(std::optional<QString>& field, std::optional<QString> value, void (AppModel::*changed)());
    void assignFoldProblems(QMap<QString, QString> problems);

    void refreshFolds();
    void carryLayoutsAcrossRenames(const QList<Fold>& diskFolds);
    void watchListedFolders(const QList<Fold>& diskFolds, const QList<Fold>& portals);
    void filesChanged(const QStringList& paths, bool rescan);

    QStringList realFoldNames() const;
    std::expected<void, BrimcoveError> trashFold(const Fold& fold);
    void trashFoldReporting(Fold fold);
    void emptyAndTrash(Fold fold);
    // Moves a fold's stored layout to a new identifier; saved once for the removal and once more
    // when there was a layout to store.
    void moveLayout(const QString& from, const QString& to);

    inline static QPointer<AppModel> s_shared;

    BrimcovePaths m_paths;
    Environment m_environment;
    DesktopServices m_services;
    std::unique_ptr<SettingsStore> m_settings;
    FoldStore m_foldStore;
    TidyPlanner m_planner;
    FileMover m_mover;
    FoldItemReader m_itemReader;
    std::optional<DesktopWatcherPort> m_watcher;
    QSet<QString> m_listedFolders;

    QList<Fold> m_folds;
    QMap<QString, QList<FoldItem>> m_items;
    QMap<QString, PortalState> m_portalStates;
    QSet<QString> m_misplacedPortals;
    bool m_foldsRaised = false;
    QMap<QString, QString> m_foldProblems;
    std::optional<QUuid> m_undoableBatchID;
    int m_undoableCount = 0;
    bool m_settingsOpen = false;
    std::optional<QString> m_focusRequest;
    std::optional<QString> m_desktopReadError;
    std::optional<QString> m_desktopWatchError;
    std::optional<QString> m_foldsRootProblem;
    std::optional<QString> m_tidyProblem;
};

#pragma once

#include "App/AppModel.h"
#include "App/UpdateChecker.h"
#include "Base/PlatformError.h"
#include "Desktop/IconVisibility.h"
#include "Desktop/SystemIconSetting.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowSystem.h"
#include "UI/AlertDialog.h"
#include "UI/MenuBar/StatusPanelActions.h"
#include "UI/Panels/FoldPanelController.h"
#include "UI/Settings/SettingsWindow.h"
#include "UI/StatusItem.h"
#include "UI/SystemSettingsHint.h"
#include "UI/TidyPreview/TidyPreviewWindow.h"

#include <QFileDialog>

#include <QObject>
#include <QPointer>

#include <expected>
#include <functional>
#include <memory>

class AlertPresenter;
class HotKeyRecorderFilter;
class PanelKeyboard;
class PreviewPanel;
class PreferencesDomain;
class SignalRelay;
class StatusPopover;
struct UpdateManifest;

// What the shell reaches of the system. The entry passes the real session; tests pass fakes.
struct ShellSetup {
    using ModelFactory = std::function<std::expected<std::unique_ptr<AppModel>, PlatformError>(
        const IconVisibility& icons, const IconVisibility& widgets)>;

    // The application's own preferences, where the icon chains keep the values they replaced.
    PreferencesDomain* preferences = nullptr;
    // The setting that hides the desktop icons.
    SystemIconSetting desktopIcons;
    // Why hiding the icons changes nothing on screen here; absent where it does.
    std::optional<QString> iconHidingLimit;
    // Builds the model on the two chains; fails when the base locations cannot be located.
    ModelFactory makeModel;
    StatusItemHooks statusItem;
    // Asks the application to quit normally, which runs willTerminate().
    std::function<void()> terminate;
    // Leaves the main loop at once with a status, running nothing else.
    std::function<void(int status)> exitNow;
    // The running desktop's name list (XDG_CURRENT_DESKTOP), for its settings application.
    QString currentDesktop;
    // Starts a program detached, the first element naming it; false when it did not start.
    std::function<bool(const QStringList& command)> launch;
    // The window system the fold panels and their preview stand in, the clock of their timers and
    // what their views reach of the desktop (the delegate gives them the preview it makes).
    WindowSystem windows;
    Scheduler panelScheduler;
    FoldPanelServices panelServices;
    // What the self-updater reaches, given the normal termination it relaunches through; without
    // it no updater is made.
    std::function<UpdateCheckerSetup(std::function<void()> terminate)> updates;
    // Tells other programs that the list of fold identifiers changed, so that they read the folds
    // they offer again; nothing without a bus.
    std::function<void()> updateAppShortcutParameters;
};

// The application's spine: builds the icon chains, the model, the fold panels and the status item in a
// fixed order when launching finishes, installs the model's hooks, shows alerts and flashes for it,
// and puts the user's desktop back on quit and on stop signals. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // Builds the two visibility chains; touches no setting.
    explicit AppDelegate(ShellSetup setup, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The start-up; run once, from inside the main loop.
    void finishLaunching();
    // Normal termination: restores what this run hid (icons, then widgets) and lowers the folds.
    void willTerminate();
    // The application came to the front.
    void becameActive();
    // A click on the status item: opens the tray panel, or closes it while it shows.
    void togglePanel();
    // A second start of the program: opens the tray panel, or leaves it open.
    void showPanel();
    // What the tray panel's controls do. Each holds the delegate weakly and does nothing once
    // it is gone; all but the toggles of icons, widgets, folds and collapsing, deleting a layout
    // and quitting close the panel first and act on the next pass of the event loop.
    StatusPanelActions panelActions();

    // Queue an alert or a question for the user; each shows on a later pass of the main loop,
    // after the folds have been lowered.
    void showMessage(const QString& title, const QString& detail);
    void ask(const QString& title, const QString& detail, const QStringList& buttons, std::function<void(int)> reply);
    // A short message in the status item, also announced.
    void flashStatus(const QString& message);
    // Brings one of the application's windows in front of everything, first lowering raised
    // folds; a window not yet shown comes up centred on the screen.
    void bringToFront(QWidget* window);
    // Opens the desktop's settings for `page` where one is known, else flashes what to do.
    void openSystemSettings(SystemSettingsPage page);
    // Starts the desktop's settings at `page`; false where none is known or it did not start.
    bool launchSystemSettings(SystemSettingsPage page);
    void openFilesPrivacy() { openSystemSettings(SystemSettingsPage::filesAndFolders); }
    // Sets the status icon from the model's problems and icon state.
    void updateStatusIcon();

    // The commands that need a window, a dialog or a prompt (AppDelegateCommands.cpp,
    // AppDelegateWindows.cpp, AppDelegateUpdates.cpp). Each does nothing before the model, or
    // for the update commands the updater, exists. Prompts, the folder chooser and the update
    // offer open at once; the alerts with their results are queued like every other.
    //
    // Closes an open tidy window and opens a new one on a fresh plan.
    void showTidyPreview();
    // Shows the one settings window, made on first use, and re-reads the permissions it shows.
    void showSettings();
    // The settings window closed: the settings are no longer open, and a recording stops.
    void windowWillClose();
    // Creates a fold named "Untitled Fold" (or the next free name).
    void newFold();
    // Asks for a folder and shows it as a portal.
    void newPortal();
    // Asks for a name and saves every panel's frame and collapsed state under it.
    void saveLayout();
    // Puts the panels where the saved layout `name` has them; nothing when it is not saved.
    void restoreLayout(const QString& name);
    // Undoes whatever batch of moves is last.
    void undoLastMove();
    // A check the user asked for: offers a newer version, or says what the updater found.
    void checkForUpdates();
    // Installs the version on offer; says why when it fails.
    void installUpdate();

    const IconVisibility& icons() const { return m_icons; }
    const IconVisibility& widgets() const { return m_widgets; }
    AppModel* model() const { return m_model.get(); }
    FoldPanelController* panels() const { return m_panels; }
    PanelKeyboard* keyboard() const { return m_keyboard; }
    PreviewPanel* preview() const { return m_preview; }
    UpdateChecker* updates() const { return m_updates; }
    StatusItem* statusItem() const { return m_statusItem; }
    StatusPopover* popover() const { return m_popover; }
    AlertPresenter* alerts() const { return m_alerts; }
    // The alert of a failed start while it is up.
    AlertDialog* startFailure() const { return m_startFailure; }
    TidyPreviewWindow* tidyWindow() const { return m_tidyWindow; }
    SettingsWindow* settingsWindow() const { return m_settingsWindow; }
    // The dialogs that open at once, each while it is up.
    QFileDialog* portalChooser() const { return m_portalChooser; }
    AlertDialog* layoutPrompt() const { return m_layoutPrompt; }
    AlertDialog* updateOffer() const { return m_updateOffer; }

private:
    void installSignalHandling();
    void stopOnSignal();
    void failToStart(const PlatformError& error);
    void installHooks(AppModel& model, FoldPanelController& panels);
    // Lowers raised folds before an alert takes the front.
    void prepareForAlert();
    // Shows a dialog at once, in front, after preparing as for an alert.
    void openAtOnce(QDialog* dialog);
    // Runs `start` on the updater and `then` once what it started is over; at once when the
    // updater was already busy, so `then` sees what it holds now.
    void afterUpdater(const std::function<void(UpdateChecker&)>& start, std::function<void()> then);
    void offerUpdate(const UpdateManifest& manifest);

    ShellSetup m_setup;
    IconVisibility m_icons;
    IconVisibility m_widgets;
    std::unique_ptr<AppModel> m_model;
    FoldPanelController* m_panels = nullptr;
    PanelKeyboard* m_keyboard = nullptr;
    PreviewPanel* m_preview = nullptr;
    HotKeyRecorderFilter* m_recorderFilter = nullptr;
    UpdateChecker* m_updates = nullptr;
    StatusItem* m_statusItem = nullptr;
    StatusPopover* m_popover = nullptr;
    AlertPresenter* m_alerts = nullptr;
    QPointer<AlertDialog> m_startFailure;
    QPointer<TidyPreviewWindow> m_tidyWindow;
    SettingsWindow* m_settingsWindow = nullptr;
    QPointer<QFileDialog> m_portalChooser;
    QPointer<AlertDialog> m_layoutPrompt;
    QPointer<AlertDialog> m_updateOffer;
    std::unique_ptr<SignalRelay> m_signals;
    bool m_stopped = false;
};

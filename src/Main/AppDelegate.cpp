#include "Main/AppDelegate.h"

#include "App/SettingsStore.h"
#include "Base/Log.h"
#include "Platform/ExitAction.h"
#include "Platform/InputTime.h"
#include "Platform/SignalRelay.h"
#include "UI/AlertDialog.h"
#include "UI/AlertPresenter.h"
#include "UI/CloseWindowKey.h"
#include "UI/HotKeyRecorderFilter.h"
#include "UI/KeyWhenShown.h"
#include "UI/MenuBar/StatusPopover.h"
#include "UI/Panels/PanelKeyboard.h"
#include "UI/Panels/PreviewPanel.h"
#include "UI/Settings/SettingsWindow.h"
#include "UI/TidyPreview/TidyPreviewWindow.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

AppDelegate::AppDelegate(ShellSetup setup, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_icons(IconVisibility::icons(*m_setup.preferences, m_setup.desktopIcons))
    , m_widgets(IconVisibility::widgets(*m_setup.preferences))
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::willTerminate);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            becameActive();
    });
}

AppDelegate::~AppDelegate()
{
    ExitAction::clear();
    // Torn down in order: first what calls into the model (the windows and dialogs, which show it
    // and the updater; the panels' keyboard hand-over, the panels and the preview they steer; the
    // hot-key recorder's filter, the popover and the status item; the alerts, whose replies reach
    // it; the updater, which reads its settings), then the model, then the start failure, a
    // top-level dialog that has no parent to take it along.
    delete m_updateOffer;
    delete m_layoutPrompt;
    delete m_portalChooser;
    delete m_tidyWindow;
    delete m_settingsWindow;
    delete m_keyboard;
    delete m_panels;
    delete m_preview;
    delete m_recorderFilter;
    delete m_popover;
    delete m_statusItem;
    delete m_alerts;
    delete m_updates;
    m_model.reset();
    delete m_startFailure;
}

void AppDelegate::finishLaunching()
{
    // Values an earlier run hid and never put back come back before anything else happens.
    m_icons.restoreIfOwned();
    m_widgets.restoreIfOwned();
    installSignalHandling();
    // Qt leaves through exit() when the X connection breaks; the desktop comes back then too.
    ExitAction::set([icons = &m_icons, widgets = &m_widgets] {
        icons->restoreIfOwned();
        widgets->restoreIfOwned();
    });
    new CloseWindowKey(this);

    auto made = m_setup.makeModel(m_icons, m_widgets);
    if (!made) {
        failToStart(made.error());
        return;
    }
    std::unique_ptr<AppModel> model = std::move(*made);
    // No drag of ours exists yet that an alert would have to wait for.
    m_alerts = new AlertPresenter({ .prepare = [this] { prepareForAlert(); }, .dragActive = {} }, this);
    FoldPanelServices services = m_setup.panelServices;
    // A panel that may not read its folder offers the desktop's file-access settings.
    services.openPrivacySettings = [self = QPointer<AppDelegate>(this)] {
        return self && self->launchSystemSettings(SystemSettingsPage::filesAndFolders);
    };
    // The one preview the panels share; a window of its own, deleted after them.
    m_preview = new PreviewPanel(m_setup.windows);
    services.preview = m_preview->port();
    auto* panels = new FoldPanelController(*model, m_setup.windows, m_setup.panelScheduler, std::move(services));
    // Made with the controller, so that it hears of every panel from the first one on.
    m_keyboard = new PanelKeyboard(
        *model, *panels, m_setup.windows, m_setup.panelScheduler, PanelKeyboard::Preview::of(m_preview));
    installHooks(*model, *panels);
    m_model = std::move(model);
    AppModel::setShared(m_model.get());
    m_panels = panels;
    // While a shortcut is being recorded, the recorder sees every key press of our windows first.
    const QPointer<AppModel> weak(m_model.get());
    m_recorderFilter = new HotKeyRecorderFilter(
        { .isRecording = [weak] { return weak && weak->recording().has_value(); },
            .keyDown = [weak](const HotKeyCombo& combo) { return weak && weak->recorderKeyDown(combo); } },
        this);

    if (m_setup.updates) {
        // Each reader looks at the setting anew, so a change applies at the next decision.
        SettingsStore* settings = &m_model->settings();
        m_updates = new UpdateChecker([settings] { return settings->checkForUpdates(); },
            [settings] { return settings->installUpdates(); }, m_setup.updates([this] { m_setup.terminate(); }), this);
    }

    m_statusItem = new StatusItem(m_setup.statusItem, this);
    connect(m_statusItem, &StatusItem::clicked, this, &AppDelegate::togglePanel);
    if (m_setup.iconHidingLimit)
        m_statusItem->setNote(*m_setup.iconHidingLimit);
    m_statusItem->show();
    m_popover = new StatusPopover(*m_model, m_updates,
        { .clock = m_setup.statusItem.scheduler,
            .iconGeometry = [item = QPointer(m_statusItem)] { return item ? item->trayIcon().geometry() : QRect(); },
            .makeActions = [this] { return panelActions(); } },
        this);
    updateStatusIcon();
    m_model->start();
    if (m_updates)
        m_updates->start();
}

void AppDelegate::installSignalHandling()
{
    auto relay = SignalRelay::install(SignalRelay::stopSignals(), this);
    if (!relay) {
        qCCritical(lcApp, "Stop signals are not handled: %s", logText(relay.error().description()).constData());
        return;
    }
    m_signals = std::move(*relay);
    connect(m_signals.get(), &SignalRelay::received, this, &AppDelegate::stopOnSignal);
}

void AppDelegate::stopOnSignal()
{
    if (m_stopped)
        return;
    // Only the desktop settings are put back: the folds stay as they are and the normal
    // termination does not run.
    m_stopped = true;
    m_icons.restoreIfOwned();
    m_widgets.restoreIfOwned();
    m_setup.exitNow(0);
}

void AppDelegate::failToStart(const PlatformError& error)
{
    const QString title = QStringLiteral("Brimcove Cannot Start");
    qCCritical(lcApp, "%s: %s", qUtf8Printable(title), logText(error.description()).constData());
    // Shown at once, not queued: nothing else of the application runs.
    auto* dialog = new AlertDialog(AlertContent::message(title, error.description()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &AlertDialog::answered, this, [this] { m_setup.terminate(); });
    m_startFailure = dialog;
    openAtOnce(dialog);
}

void AppDelegate::installHooks(AppModel& model, FoldPanelController& panels)
{
    const QPointer<AppDelegate> self(this);
    // The panel hooks are dropped with the controller, which goes before the model.
    const QPointer<FoldPanelController> controller(&panels);
    // The hook lives in the model, so the model is there whenever it runs.
    model.onChange = [self, controller, owner = &model, keptIds = std::make_shared<QStringList>(),
                         updateParameters = m_setup.updateAppShortcutParameters] {
        if (controller)
            controller->sync();
        if (self)
            self->updateStatusIcon();
        QStringList ids;
        for (const Fold& fold : owner->folds())
            ids.append(fold.id());
        if (ids != *keptIds) {
            *keptIds = std::move(ids);
            if (updateParameters)
                updateParameters();
        }
    };
    model.showMessage = [self](const QString& title, const QString& detail) {
        if (self)
            self->showMessage(title, detail);
    };
    model.ask = [self](const QString& title, const QString& detail, const QStringList& buttons,
                    std::function<void(int)> reply) {
        if (self)
            self->ask(title, detail, buttons, std::move(reply));
    };
    model.willHideFolds = [controller] {
        if (controller)
            controller->commitRenames();
    };
    model.showTidyPreview = [self] {
        if (self)
            self->showTidyPreview();
    };
    model.newFold = [self] {
        if (self)
            self->newFold();
    };
    model.toggleAllCollapsed = [controller] {
        if (controller)
            controller->toggleAllCollapsed();
    };
    model.alignFolds = [controller] {
        if (controller)
            controller->cleanUp();
    };
    model.focusFold = [controller](const QString& foldId) {
        if (controller)
            controller->focus(foldId);
    };
}

void AppDelegate::willTerminate()
{
    if (m_stopped)
        return;
    m_icons.restoreIfOwned();
    m_widgets.restoreIfOwned();
    if (m_model)
        m_model->lowerFolds();
}

void AppDelegate::becameActive()
{
    if (m_model)
        m_model->refreshPermissions();
}

void AppDelegate::prepareForAlert()
{
    // The dialog activates itself when it shows.
    if (m_model)
        m_model->lowerFolds();
}

void AppDelegate::openAtOnce(QDialog* dialog)
{
    prepareForAlert();
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void AppDelegate::showMessage(const QString& title, const QString& detail)
{
    if (m_alerts)
        m_alerts->showMessage(title, detail);
}

void AppDelegate::ask(
    const QString& title, const QString& detail, const QStringList& buttons, std::function<void(int)> reply)
{
    if (m_alerts)
        m_alerts->ask(title, detail, buttons, std::move(reply));
}

void AppDelegate::bringToFront(QWidget* window)
{
    if (!window)
        return;
    prepareForAlert();
    if (!window->isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    window->show();
    window->raise();
    // An action another program ran for the user carries when the user asked for it, which lets
    // the window take the keyboard past the window manager's focus-stealing prevention.
    if (const std::uint32_t time = InputTime::current(); time && m_setup.windows.makeKey)
        KeyWhenShown::request(window->windowHandle(), time, m_setup.windows.makeKey);
    else
        window->activateWindow();
}

void AppDelegate::openSystemSettings(SystemSettingsPage page)
{
    if (!launchSystemSettings(page))
        flashStatus(systemSettingsHint(page));
}

bool AppDelegate::launchSystemSettings(SystemSettingsPage page)
{
    const auto command = systemSettingsCommand(page, m_setup.currentDesktop);
    return command && m_setup.launch && m_setup.launch(*command);
}

void AppDelegate::flashStatus(const QString& message)
{
    if (m_statusItem)
        m_statusItem->flash(message);
}

void AppDelegate::updateStatusIcon()
{
    if (!m_statusItem)
        return;
    const QStringList problems = m_model ? m_model->problems() : QStringList();
    const bool iconsHidden = m_model && m_model->iconsHidden();
    m_statusItem->update(StatusIconState::of(!problems.isEmpty(), iconsHidden), problems);
}

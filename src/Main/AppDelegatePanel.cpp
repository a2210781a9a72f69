// The status item's popover and what the controls of its panel do.
#include "Main/AppDelegate.h"

#include "App/SettingsStore.h"
#include "UI/MenuBar/StatusPopover.h"

void AppDelegate::togglePanel()
{
    // All three exist only after a successful launch, so a click before that does nothing.
    if (m_model && m_statusItem && m_popover)
        m_popover->toggle();
}

void AppDelegate::showPanel()
{
    // Unlike togglePanel(), repeating this never closes the panel, which suits a program started
    // twice in a row.
    if (m_model && m_statusItem && m_popover)
        m_popover->show();
}

// Wraps every command in one of two timings: now and nowWith act inside the click and leave the
// panel open, while run and runWith close it and act later. A new control that opens a window or
// dialog belongs with the second pair.
StatusPanelActions AppDelegate::panelActions()
{
    using Act = std::function<void(AppDelegate&)>;
    using ActWith = std::function<void(AppDelegate&, const QString&)>;
    // The returned functions are stored outside the delegate, so they hold a pointer that turns
    // null when it is destroyed.
    const QPointer<AppDelegate> self(this);
    const auto now = [self](Act act) -> std::function<void()> {
        return [self, act = std::move(act)] {
            if (self)
                act(*self);
        };
    };
    const auto nowWith = [self](ActWith act) -> std::function<void(const QString&)> {
        // The text is used before this call returns, so passing the caller's reference on is
        // enough here.
        return [self, act = std::move(act)](const QString& text) {
            if (self)
                act(*self, text);
        };
    };
    // Closes the panel at once and acts on the next pass of the event loop, when the click that
    // asked for it has been handled.
    const auto run = [self](Act act) -> std::function<void()> {
        return [self, act = std::move(act)] {
            if (!self)
                return;
            // Closing comes first, so the command does not open its window or dialog while the
            // panel is still up.
            if (self->m_popover)
                self->m_popover->close();
            // With the delegate as context, Qt discards the queued call if the delegate is
            // destroyed first. The command is copied into it, not moved, so the same control can
            // be used again.
            QMetaObject::invokeMethod(
                self.data(),
                [self, act] {
                    if (self)
                        act(*self);
                },
                Qt::QueuedConnection);
        };
    };
    // The text is copied into the command because the caller's string may be gone by the next
    // pass. Restoring "Work" closes the panel at once, then calls restoreLayout("Work") from the
    // event loop.
    const auto runWith = [run](ActWith act) -> std::function<void(const QString&)> {
        return [run, act = std::move(act)](
                   const QString& text) { run([act, text](AppDelegate& delegate) { act(delegate, text); })(); };
    };
    // Quit captures a copy of the terminate function alone, so it needs neither the delegate nor a
    // queued call.
    return {
        .toggleIcons = now([](AppDelegate& d) {
            if (d.m_model)
                d.m_model->toggleIcons();
        }),
        .toggleWidgets = now([](AppDelegate& d) {
            if (d.m_model)
                d.m_model->toggleWidgets();
        }),
        .toggleRaised = run([](AppDelegate& d) {
            // The model is looked up when the queued call runs, not when the control was clicked.
            if (d.m_model)
                d.m_model->toggleRaised();
        }),
        .toggleFoldsHidden = now([](AppDelegate& d) {
            if (d.m_model)
                d.m_model->toggleFoldsHidden();
        }),
        .focusFold = runWith([](AppDelegate& d, const QString& foldId) {
            // The panels are reached directly here, not through the model's focusFold hook.
            if (d.m_panels)
                d.m_panels->focus(foldId);
        }),
        .newFold = run(&AppDelegate::newFold),
        .newPortal = run(&AppDelegate::newPortal),
        .cleanUp = run([](AppDelegate& d) {
            if (d.m_panels)
                d.m_panels->cleanUp();
        }),
        .toggleAllCollapsed = now([](AppDelegate& d) {
            if (d.m_panels)
                d.m_panels->toggleAllCollapsed();
        }),
        .saveLayout = run(&AppDelegate::saveLayout),
        .restoreLayout = runWith(&AppDelegate::restoreLayout),
        .deleteLayout = nowWith([](AppDelegate& d, const QString& name) {
            if (!d.m_model)
                return;
            // The whole table is written again, also when the name was not in it.
            SettingsStore::SavedLayouts saved = d.m_model->settings().savedLayouts();
            // Only the copy changes here; the stored layouts stay the same until the setter below
            // receives it.
            saved.remove(name);
            d.m_model->settings().setSavedLayouts(std::move(saved));
        }),
        .tidy = run(&AppDelegate::showTidyPreview),
        .undo = run(&AppDelegate::undoLastMove),
        .openPrivacySettings = run([](AppDelegate& d) { d.openSystemSettings(SystemSettingsPage::filesAndFolders); }),
        .checkForUpdates = run(&AppDelegate::checkForUpdates),
        .installUpdate = run(&AppDelegate::installUpdate),
        .settings = run(&AppDelegate::showSettings),
        .quit = [terminate = m_setup.terminate] { terminate(); },
    };
}

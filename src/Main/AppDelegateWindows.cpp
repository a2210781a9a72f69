// The delegate's two windows: the tidy preview, made anew for every tidy, and the settings,
// made once.
#include "Main/AppDelegate.h"

#include "App/TidyPreviewController.h"
#include "UI/Settings/SettingsWindow.h"
#include "UI/TidyPreview/TidyPreviewWindow.h"

void AppDelegate::showTidyPreview()
{
    if (!m_model)
        return;
    if (m_tidyWindow) {
        m_tidyWindow->close();
        // It may be the window whose button led here: it goes once that call is over.
        m_tidyWindow->deleteLater();
    }
    auto window = std::make_shared<QPointer<TidyPreviewWindow>>();
    const QPointer<AppDelegate> self(this);
    // Making the controller plans the tidy, so the window opens on the plan, on "Nothing to
    // Tidy" or on the failure.
    auto* controller = new TidyPreviewController(*m_model,
        { .close =
                [window] {
                    if (*window)
                        (*window)->close();
                },
            .openSettings =
                [self] {
                    if (self)
                        self->showSettings();
                } });
    *window = new TidyPreviewWindow(controller);
    m_tidyWindow = *window;
    bringToFront(m_tidyWindow);
}

void AppDelegate::showSettings()
{
    if (!m_model)
        return;
    if (!m_settingsWindow)
        m_settingsWindow = new SettingsWindow(
            {
                .model = *m_model,
                .updates = m_updates,
                .openAccessibilitySettings =
                    [self = QPointer<AppDelegate>(this)] {
                        if (self)
                            self->openSystemSettings(SystemSettingsPage::accessibility);
                    },
            },
            [self = QPointer<AppDelegate>(this)] {
                if (self)
                    self->windowWillClose();
            });
    m_model->setSettingsOpen(true);
    m_model->refreshPermissions();
    bringToFront(m_settingsWindow);
}

void AppDelegate::windowWillClose()
{
    if (!m_model)
        return;
    m_model->setSettingsOpen(false);
    m_model->stopRecordingHotKey();
}

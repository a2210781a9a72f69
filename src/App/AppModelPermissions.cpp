// Launch at login and the trust that the desktop double-click needs.
#include "App/AppModel.h"

#include "App/SettingsStore.h"

#include "Desktop/LaunchAtLoginOffer.h"

#include <QDir>

void AppModel::setLaunchAtLogin(bool on)
{
    const auto changed = on ? m_services.loginItem.registerItem() : m_services.loginItem.unregisterItem();
    assignProblem(m_launchAtLoginNote, changed ? std::nullopt : std::optional(changed.error().description()),
        &AppModel::launchAtLoginNoteChanged);
    // Runs after a failure too: the shown state comes from the system's answer, not from the value
    // asked for.
    refreshLaunchAtLogin();
}

void AppModel::refreshLaunchAtLogin()
{
    assign(m_launchAtLogin, m_services.loginItem.isEnabled(), &AppModel::launchAtLoginChanged);
}

void AppModel::offerLaunchAtLogin()
{
    if (!LaunchAtLoginOffer::shouldOffer(
            m_settings->launchAtLoginOffered(), m_environment.executable, QDir::homePath()))
        return;
    // Stored before the item is registered, so that a failed registration does not bring the offer
    // back at the next call.
    m_settings->setLaunchAtLoginOffered(true);
    if (!m_services.loginItem.isEnabled())
        setLaunchAtLogin(true);
}

void AppModel::refreshPermissions()
{
    assign(m_accessibilityTrusted, m_services.isAccessibilityTrusted(), &AppModel::accessibilityTrustedChanged);
    if (m_clickMonitor) {
        // The monitor runs only while the setting and the trust both hold, so trust withdrawn
        // while running stops it at the next refresh.
        if (m_settings->doubleClickEnabled() && m_accessibilityTrusted)
            m_clickMonitor->start();
        else
            m_clickMonitor->stop();
    }
    refreshLaunchAtLogin();
}

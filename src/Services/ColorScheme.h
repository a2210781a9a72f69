#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

class QDBusMessage;
class QDBusServiceWatcher;

// The desktop's light or dark preference.
enum class ColorScheme { noPreference, dark, light };

// The preference as the settings portal gives it (`color-scheme` in `org.freedesktop.appearance`:
// 1 prefers dark, 2 prefers light); anything else is no preference.
ColorScheme colorSchemeOf(const QVariant& portalValue);

// Follows the desktop's colour preference through the settings portal: read when made and
// whenever a portal starts, then followed through the portal's change signal. Without a portal
// there is no preference. Main thread only.
class ColorSchemeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ColorSchemeWatcher(QDBusConnection bus, QObject* parent = nullptr);

    ColorScheme scheme() const { return m_scheme; }

Q_SIGNALS:
    void schemeChanged(ColorScheme scheme);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void read();
    void set(ColorScheme scheme);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_portal;
    ColorScheme m_scheme = ColorScheme::noPreference;
};

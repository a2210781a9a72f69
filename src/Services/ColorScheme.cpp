/*
 * Turns the settings portal's value into a ColorScheme and keeps the latest one. The read at
 * construction, the read when a portal takes the bus name and the change signal all lead to set(),
 * which emits only on a real change. The signal is connected before the first read, so a change
 * between the two is not lost.
 */
#include "Services/ColorScheme.h"

#include "Services/PortalSettings.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace
{
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
} // namespace

ColorScheme colorSchemeOf(const QVariant& portalValue)
{
    const QVariant value = PortalSettings::unwrapped(portalValue);
    // The type is checked first because toLongLong() would also accept a string such as "1".
    const int type = value.metaType().id();
    if (type != QMetaType::UInt && type != QMetaType::Int)
        return ColorScheme::noPreference;
    switch (value.toLongLong()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return ColorScheme::noPreference;
    }
}

ColorSchemeWatcher::ColorSchemeWatcher(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_portal(new QDBusServiceWatcher(PortalSettings::service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this))
{
    // A portal that starts later (or again, or another one) is asked afresh; its changes are
    // heard from whichever holds the name.
    connect(m_portal, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString&, const QString&, const QString& owner) {
            // An empty owner means the portal has left the bus; the last known scheme then stays.
            if (!owner.isEmpty())
                read();
        });
    // The whole message: its arguments are read here, whatever types the bus library knows yet.
    m_bus.connect(PortalSettings::service, PortalSettings::path, PortalSettings::interface,
        QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QDBusMessage)));
    // Nobody can be connected to schemeChanged yet, so the creator has to take the first value
    // from scheme().
    read();
}

void ColorSchemeWatcher::read()
{
    const std::optional<QVariant> value = PortalSettings::read(m_bus, appearance, colorSchemeKey);
    set(value ? colorSchemeOf(*value) : ColorScheme::noPreference);
}

void ColorSchemeWatcher::settingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(0).toString() == appearance
        && arguments.at(1).toString() == colorSchemeKey)
        set(colorSchemeOf(arguments.at(2)));
}

void ColorSchemeWatcher::set(ColorScheme scheme)
{
    if (std::exchange(m_scheme, scheme) != scheme)
        Q_EMIT schemeChanged(scheme);
}

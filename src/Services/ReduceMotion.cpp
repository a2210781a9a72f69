/*
 * Answers the opposite of the portal's enable-animations setting; a missing or non-boolean value
 * gives false, so motion stays on.
 */
#include "Services/ReduceMotion.h"

#include "Services/PortalSettings.h"

bool readReduceMotion()
{
    const std::optional<QVariant> animations = PortalSettings::read(QDBusConnection::sessionBus(),
        QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"));
    if (!animations || animations->metaType().id() != QMetaType::Bool)
        return false;
    return !animations->toBool();
}

#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariant>

#include <optional>

// The desktop portal's settings reader (org.freedesktop.portal.Settings): where it answers, one
// value read from it, and the unwrapping of the variants its values come in.
namespace PortalSettings
{

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

// The value of `key` in `space`; absent without a portal, for a key it does not know, or when
// it gives no answer within `timeoutMs`.
std::optional<QVariant> read(const QDBusConnection& bus, const QString& space, const QString& key, int timeoutMs = 300);

// A value as Read and SettingChanged carry it, without the variants around it (Read wraps the
// value in a second one).
QVariant unwrapped(QVariant value);

} // namespace PortalSettings

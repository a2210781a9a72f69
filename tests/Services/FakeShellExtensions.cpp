/*
 * Answers extension calls from a map guarded by a mutex, so a test can install and inspect
 * extensions from one thread while D-Bus calls arrive on another. Enabling and disabling share one
 * path that changes only installed entries.
 */
#include "FakeShellExtensions.h"

namespace
{

// The shell's states of a running and of a switched-off extension.
constexpr double active = 1;
constexpr double inactive = 2;

} // namespace

void FakeShellExtensions::install(const QString& uuid, bool enabled, bool reportsEnabled)
{
    const QMutexLocker lock(&m_mutex);
    m_extensions.insert(uuid, { enabled, reportsEnabled });
}

bool FakeShellExtensions::isEnabled(const QString& uuid) const
{
    const QMutexLocker lock(&m_mutex);
    // An unknown uuid yields a default entry, so it reads as switched off.
    return m_extensions.value(uuid).enabled;
}

QVariantMap FakeShellExtensions::GetExtensionInfo(const QString& uuid)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_extensions.constFind(uuid);
    if (found == m_extensions.cend())
        return {};
    QVariantMap info { { QStringLiteral("uuid"), uuid }, { QStringLiteral("name"), QStringLiteral("Desktop Icons") },
        { QStringLiteral("state"), found->enabled ? active : inactive } };
    // Without this key the caller has only the state to go by: a switched-off extension then shows
    // 2 and no "enabled".
    if (found->reportsEnabled)
        info.insert(QStringLiteral("enabled"), found->enabled);
    return info;
}

bool FakeShellExtensions::EnableExtension(const QString& uuid)
{
    return setEnabled(uuid, true);
}

bool FakeShellExtensions::DisableExtension(const QString& uuid)
{
    return setEnabled(uuid, false);
}

bool FakeShellExtensions::setEnabled(const QString& uuid, bool enabled)
{
    const QMutexLocker lock(&m_mutex);
    // Looked up, not inserted, so an unknown uuid fails and does not become installed.
    const auto found = m_extensions.find(uuid);
    if (found == m_extensions.end())
        return false;
    found->enabled = enabled;
    return true;
}

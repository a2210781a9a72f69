#pragma once

#include <QDBusContext>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVariantMap>

// The shell's extension calls that the icon backend uses, over extensions held in memory.
class FakeShellExtensions : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
public:
    // Installs (or updates) an extension, switched on or off; older shells report only a state.
    void install(const QString& uuid, bool enabled, bool reportsEnabled = true);
    bool isEnabled(const QString& uuid) const;

public Q_SLOTS:
    QVariantMap GetExtensionInfo(const QString& uuid);
    bool EnableExtension(const QString& uuid);
    bool DisableExtension(const QString& uuid);

private:
    struct Extension {
        bool enabled = false;
        bool reportsEnabled = true;
    };
    bool setEnabled(const QString& uuid, bool enabled);

    mutable QMutex m_mutex;
    QMap<QString, Extension> m_extensions;
};

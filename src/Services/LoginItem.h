#pragma once

#include "Base/PlatformError.h"

#include <QString>
#include <QStringList>

#include <expected>

enum class LoginItemStatus {
    notRegistered,
    enabled,
};

// Starting the application at login through an autostart entry named after the application's
// identifier in the user's autostart folder.
class LoginItem
{
public:
    // `configHome` holds the user's autostart folder; `configDirs` the system-wide ones that the
    // user's entries override.
    LoginItem(QString executable, QString configHome, QStringList configDirs);
    // The running executable, $XDG_CONFIG_HOME (or ~/.config) and $XDG_CONFIG_DIRS (or /etc/xdg).
    static LoginItem forThisProcess();

    QString entryPath() const;
    LoginItemStatus status() const;
    // Writes the user's entry, replacing an earlier one.
    std::expected<void, PlatformError> registerItem() const;
    // Removes the user's entry; a system-wide entry is then turned off for the user.
    std::expected<void, PlatformError> unregisterItem() const;

    // The text of an entry that starts `executable`.
    static QString entryText(const QString& executable);
    // Whether the executable lies where installed programs live: under /usr/ or /opt/, or in a
    // Brimcove.app bundle in ~/Applications/; never inside a build tree.
    static bool isInstalledLocation(const QString& executable, const QString& home);

private:
    QString m_executable;
    QString m_configHome;
    QStringList m_configDirs;
};

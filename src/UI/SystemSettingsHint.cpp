/*
 * Picks what to offer a user who must change a privacy setting: a hint text for either page, and
 * for accessibility also a command that opens the settings on a desktop listed here.
 */
#include "UI/SystemSettingsHint.h"
#include "Base/Words.h"

QString systemSettingsHint(SystemSettingsPage page)
{
    switch (page) {
    case SystemSettingsPage::filesAndFolders:
        return Words::filesAccessHint;
    case SystemSettingsPage::accessibility:
        return Words::accessibilityHint;
    }
    // A value outside the two enumerators still gets a text instead of running off the end of the
    // function.
    return Words::filesAccessHint;
}

std::optional<QStringList> systemSettingsCommand(SystemSettingsPage page, const QString& currentDesktop)
{
    if (page != SystemSettingsPage::accessibility)
        return std::nullopt;
    // Each desktop's own accessibility settings, by the name it gives XDG_CURRENT_DESKTOP.
    static const QList<QPair<QString, QStringList>> known {
        { QStringLiteral("GNOME"), { QStringLiteral("gnome-control-center"), QStringLiteral("universal-access") } },
        { QStringLiteral("X-Cinnamon"), { QStringLiteral("cinnamon-settings"), QStringLiteral("universal-access") } },
        { QStringLiteral("KDE"), { QStringLiteral("systemsettings"), QStringLiteral("kcm_access") } },
        { QStringLiteral("XFCE"), { QStringLiteral("xfce4-accessibility-settings") } },
        { QStringLiteral("MATE"), { QStringLiteral("mate-at-properties") } },
    };
    // The outer loop walks the desktop names, so their order decides, not the table's:
    // "ubuntu:GNOME" finds nothing for "ubuntu", then matches "GNOME" and returns its command.
    for (const QString& desktop : currentDesktop.split(u':', Qt::SkipEmptyParts))
        for (const auto& [name, command] : known)
            if (desktop.compare(name, Qt::CaseInsensitive) == 0)
                return command;
    return std::nullopt;
}

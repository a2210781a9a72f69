#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The privacy pages a user may be sent to.
enum class SystemSettingsPage { filesAndFolders, accessibility };

// What to flash when no settings page can be opened for `page`.
QString systemSettingsHint(SystemSettingsPage page);

// The program and arguments that open the settings of `page` on the desktop named by
// `currentDesktop` (XDG_CURRENT_DESKTOP, colon-separated), where that desktop has such a page;
// the first element is the program. File access has no settings page on any desktop here.
std::optional<QStringList> systemSettingsCommand(SystemSettingsPage page, const QString& currentDesktop);

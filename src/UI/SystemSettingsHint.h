#pragma once

#include <QString>

// The privacy pages a user may be sent to. This desktop has no settings pages to open for
// them, so asking for one flashes the matching hint instead.
enum class SystemSettingsPage { filesAndFolders, accessibility };

QString systemSettingsHint(SystemSettingsPage page);

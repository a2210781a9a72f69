#pragma once

#include <functional>
#include <optional>

// How one desktop visibility preference is read and written. The window-manager settings below
// live in our own preferences domain; desktop-specific backends are other values of this record.
struct SystemIconSetting {
    // True, false, or absent when the key is missing or holds something other than a boolean.
    std::function<std::optional<bool>()> read;
    // True or false; absent removes the key.
    std::function<void(std::optional<bool>)> write;

    // "StandardHideDesktopIcons": the desktop icons.
    static const SystemIconSetting& live();
    // "HideDesktop": the desktop icons, Stage Manager counterpart.
    static const SystemIconSetting& stageManagerIcons();
    // "StandardHideWidgets": the desktop widgets.
    static const SystemIconSetting& widgets();
    // "StageManagerHideWidgets": the desktop widgets, Stage Manager counterpart.
    static const SystemIconSetting& stageManagerWidgets();
};

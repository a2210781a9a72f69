#pragma once

class PreferencesDomain;

// The settings of other programs that Brimcove writes or reads. On this desktop each is a
// preferences file of our own below the config folder, named for what it holds; a file that an
// earlier version kept under the other platform's name for the domain moves to it once.
namespace ForeignPreferences
{

// The desktop's icon and widget visibility ("StandardHideDesktopIcons", "HideDesktop",
// "StandardHideWidgets", "StageManagerHideWidgets"): desktop-visibility.json.
PreferencesDomain& desktopVisibility();

// The screenshot tool's settings ("name", the prefix of its file names): screenshots.json.
PreferencesDomain& screenshots();

} // namespace ForeignPreferences

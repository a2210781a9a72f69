#pragma once

// Window levels as integers, so that panels and the preview can be compared and stacked one
// above another. X11 has only layers: a level below normal keeps a window below ordinary ones
// (above the desktop's own icon window), one above normal keeps it above them.
namespace WindowLevel
{
inline constexpr int desktopIcon = -1000;
inline constexpr int widget = desktopIcon + 2;
inline constexpr int desktop = desktopIcon + 3;
inline constexpr int normal = 0;
inline constexpr int floating = 3;

// Where X11 keeps a window: below ordinary windows, among them, or above them.
enum class Layer { bottom, middle, top };

constexpr Layer layerOf(int level)
{
    return level < normal ? Layer::bottom : level > normal ? Layer::top : Layer::middle;
}
} // namespace WindowLevel

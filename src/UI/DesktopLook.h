#pragma once

#include "Services/ColorScheme.h"

#include <QObject>
#include <QPalette>

// The colours of every window of the program, after the desktop's light or dark preference:
// applied as the application's palette, so fold panels, their views, the preview and the
// standard windows all follow it, and each repaints when it changes. Without a preference (or
// when the platform theme already has the preferred scheme) the platform theme's own palette
// stays. Main thread only, after the application object exists.
class DesktopLook : public QObject
{
    Q_OBJECT

public:
    // Keeps the platform theme's palette, as the application has it now, to go back to.
    explicit DesktopLook(QObject* parent = nullptr);

    // Gives the whole application the palette of `scheme`.
    void apply(ColorScheme scheme);
    // Applies the watcher's scheme now and each time it changes.
    void follow(const ColorSchemeWatcher& watcher);

    // The palette for `scheme` when the platform theme gives `platform`.
    static QPalette paletteFor(ColorScheme scheme, const QPalette& platform);
    static QPalette dark();
    static QPalette light();
    // Whether `palette` draws light text on a dark window.
    static bool isDark(const QPalette& palette);

private:
    QPalette m_platform;
};

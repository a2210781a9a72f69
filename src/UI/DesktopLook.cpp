/*
 * Picks a palette from the wanted scheme and the platform's own palette, and sets it on the
 * application when it differs from the current one. The platform palette is stored at construction
 * and each choice starts from it, never from the palette in use, so switching back and forth loses
 * nothing. The built-in dark and light palettes step in only when the platform's brightness is the
 * opposite of the one wanted. Once follow() is called, scheme changes run through the same
 * apply().
 */
#include "UI/DesktopLook.h"

#include <QApplication>

namespace
{

// The colours that differ between the built-in schemes. The initialisers in dark() and light()
// must name the fields in the order declared here, and a field left out would be an invalid
// QColor.
struct Scheme {
    QColor window, windowText, base, alternateBase, button, light, midlight, mid, dark, shadow;
    QColor highlight, highlightedText, inactiveHighlight, inactiveHighlightedText;
    QColor toolTipBase, link, linkVisited, placeholder, disabledText, disabledHighlight;
};

// Fills all three colour groups alike, then overwrites what differs for inactive windows and
// disabled widgets. The overrides must come after the loop, which would otherwise undo them. Text,
// button text and tooltip text share windowText.
QPalette paletteOf(const Scheme& s)
{
    QPalette palette;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Window, s.window);
        palette.setColor(group, QPalette::WindowText, s.windowText);
        palette.setColor(group, QPalette::Base, s.base);
        palette.setColor(group, QPalette::AlternateBase, s.alternateBase);
        palette.setColor(group, QPalette::Text, s.windowText);
        palette.setColor(group, QPalette::Button, s.button);
        palette.setColor(group, QPalette::ButtonText, s.windowText);
        palette.setColor(group, QPalette::BrightText, QColor(255, 69, 58));
        palette.setColor(group, QPalette::Light, s.light);
        palette.setColor(group, QPalette::Midlight, s.midlight);
        palette.setColor(group, QPalette::Mid, s.mid);
        palette.setColor(group, QPalette::Dark, s.dark);
        palette.setColor(group, QPalette::Shadow, s.shadow);
        palette.setColor(group, QPalette::Highlight, s.highlight);
        palette.setColor(group, QPalette::HighlightedText, s.highlightedText);
        palette.setColor(group, QPalette::ToolTipBase, s.toolTipBase);
        palette.setColor(group, QPalette::ToolTipText, s.windowText);
        palette.setColor(group, QPalette::Link, s.link);
        palette.setColor(group, QPalette::LinkVisited, s.linkVisited);
        palette.setColor(group, QPalette::PlaceholderText, s.placeholder);
    }
    // A selection in a window without the keyboard is a quiet grey, told apart from the active one.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, s.inactiveHighlight);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, s.inactiveHighlightedText);
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, s.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, s.disabledHighlight);
    return palette;
}

} // namespace

// Must run before any other palette is applied, or that one would be taken for the platform's.
DesktopLook::DesktopLook(QObject* parent)
    : QObject(parent)
    , m_platform(QGuiApplication::palette())
{
}

void DesktopLook::apply(ColorScheme scheme)
{
    const QPalette wanted = paletteFor(scheme, m_platform);
    // Setting a palette sends change events to the widgets, so an equal one is skipped.
    if (wanted != QGuiApplication::palette())
        QApplication::setPalette(wanted);
}

void DesktopLook::follow(const ColorSchemeWatcher& watcher)
{
    // Applied once by hand, because the signal reports only later changes.
    apply(watcher.scheme());
    connect(&watcher, &ColorSchemeWatcher::schemeChanged, this, &DesktopLook::apply);
}

// On a light platform, dark gives dark(), while light and noPreference give the platform palette;
// on a dark platform only light replaces it, with light().
QPalette DesktopLook::paletteFor(ColorScheme scheme, const QPalette& platform)
{
    switch (scheme) {
    case ColorScheme::noPreference:
        return platform;
    case ColorScheme::dark:
        return isDark(platform) ? platform : dark();
    case ColorScheme::light:
        return isDark(platform) ? light() : platform;
    }
    // Reached only by a value outside the enumerators; it counts as no preference.
    return platform;
}

// Views (30) are darker than the window around them (45); in light() they are brighter, 255
// against 239.
QPalette DesktopLook::dark()
{
    return paletteOf({
        .window = QColor(45, 45, 45),
        .windowText = QColor(235, 235, 235),
        .base = QColor(30, 30, 30),
        .alternateBase = QColor(40, 40, 40),
        .button = QColor(58, 58, 58),
        .light = QColor(85, 85, 85),
        .midlight = QColor(68, 68, 68),
        .mid = QColor(78, 78, 78),
        .dark = QColor(25, 25, 25),
        .shadow = QColor(0, 0, 0),
        .highlight = QColor(47, 123, 214),
        .highlightedText = QColor(255, 255, 255),
        .inactiveHighlight = QColor(80, 80, 80),
        .inactiveHighlightedText = QColor(235, 235, 235),
        .toolTipBase = QColor(60, 60, 60),
        .link = QColor(100, 165, 245),
        .linkVisited = QColor(170, 130, 230),
        .placeholder = QColor(140, 140, 140),
        .disabledText = QColor(125, 125, 125),
        .disabledHighlight = QColor(70, 70, 70),
    });
}

QPalette DesktopLook::light()
{
    return paletteOf({
        .window = QColor(239, 239, 239),
        .windowText = QColor(0, 0, 0),
        .base = QColor(255, 255, 255),
        .alternateBase = QColor(247, 247, 247),
        .button = QColor(239, 239, 239),
        .light = QColor(255, 255, 255),
        .midlight = QColor(227, 227, 227),
        .mid = QColor(184, 184, 184),
        .dark = QColor(159, 159, 159),
        .shadow = QColor(118, 118, 118),
        .highlight = QColor(48, 140, 198),
        .highlightedText = QColor(255, 255, 255),
        .inactiveHighlight = QColor(212, 212, 212),
        .inactiveHighlightedText = QColor(0, 0, 0),
        .toolTipBase = QColor(255, 255, 220),
        .link = QColor(0, 102, 204),
        .linkVisited = QColor(110, 60, 170),
        .placeholder = QColor(128, 128, 128),
        .disabledText = QColor(160, 160, 160),
        .disabledHighlight = QColor(200, 200, 200),
    });
}

bool DesktopLook::isDark(const QPalette& palette)
{
    // Compares the two colours instead of using a fixed threshold: dark() has 45 against 235 and
    // is dark, light() has 239 against 0 and is not. Equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

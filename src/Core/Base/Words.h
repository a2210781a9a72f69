#pragma once

#include <QString>
#include <QStringList>

// Texts that name a place or a facility the original wording ties to another desktop,
// reworded once for this one so that every subsystem says the same.
namespace Words
{

// Replaces "Reveal in Finder".
inline const QString showInFileManager = QStringLiteral("Show in File Manager");
// Replaces "on this Mac" and "your Mac".
inline const QString onThisComputer = QStringLiteral("on this computer");
inline const QString yourComputer = QStringLiteral("your computer");
// Replaces "macOS Denied Access".
inline const QString accessDenied = QStringLiteral("Access Denied");
// Replaces "Check that Brimcove may access it in System Settings."
inline const QString checkAccess = QStringLiteral("Check that Brimcove may access it.");
// Replace "Open System Settings and go to Privacy & Security", the hint flashed for a privacy
// page of the system settings. This desktop has no such pages: file access is the folder's
// own permissions, and desktop clicks and hot keys need only an X11 session.
inline const QString filesAccessHint = QStringLiteral("Check the folder’s permissions in your file manager");
inline const QString accessibilityHint = QStringLiteral("Desktop clicks and hot keys need an X11 session");
// Why no hot key can be registered in a Wayland session, which keeps global shortcuts to itself.
inline const QString noGlobalShortcuts = QStringLiteral(
    "This session does not allow global shortcuts: Wayland keeps them to the desktop itself. Log in to an X11 "
    "session to use Brimcove’s hot keys.");
// Replaces "bundle identifier": applications here are known by their desktop-file ID.
inline const QString applicationId = QStringLiteral("application ID");
// Replaces "Quick Look", the quick preview of the selected items.
inline const QString preview = QStringLiteral("Preview");
// Replaces "Tidy Now", which names no command: the tidy the user starts is "Tidy Desktop…".
inline const QString tidyDesktop = QStringLiteral("Tidy Desktop…");
// Replaces "the Brimcove panel in the menu bar": here Brimcove's commands open from its icon in
// the desktop's panel.
inline const QString statusIcon = QStringLiteral("Brimcove’s status icon");
// Replace the advice to add Brimcove's filter to a Focus and to look for its actions in a
// Shortcuts app: here other programs, scripts and the desktop's keyboard settings reach the
// same functions over the session bus and through the command line.
inline const QString focusAdvice = QStringLiteral(
    "To hide the desktop while a focus or do-not-disturb mode is on, have whatever turns it on and off run "
    "“brimcove action hide-desktop on” and “brimcove action hide-desktop off”, or call SetFocusHiding of "
    "global.vantro.brimcove.Shortcuts on the session bus.");
inline const QString actionsAdvice = QStringLiteral(
    "Hide, show and toggle desktop icons, bring folds forward or send them back, open a fold or open Tidy Desktop "
    "from your own keyboard shortcuts and scripts: run “brimcove action” with the action’s name, such as "
    "“brimcove action toggle-desktop-icons”. Launchers offer the common ones on Brimcove’s entry, and other "
    "programs reach them all over D-Bus.");

// Key combinations are written as this desktop writes them, "Ctrl+Super+H", never with the
// symbols of another platform. The modifiers, in the order they are written: Control, Option
// (Alt), Shift, Command (Super, the logo key global hot keys use).
inline const QString ctrl = QStringLiteral("Ctrl");
inline const QString alt = QStringLiteral("Alt");
inline const QString shift = QStringLiteral("Shift");
inline const QString super = QStringLiteral("Super");
// The named keys a combination may end with, for the symbols of another platform.
inline const QString returnKey = QStringLiteral("Return");
inline const QString tabKey = QStringLiteral("Tab");
inline const QString spaceKey = QStringLiteral("Space");
inline const QString backspaceKey = QStringLiteral("Backspace");
inline const QString escapeKey = QStringLiteral("Esc");
inline const QString leftKey = QStringLiteral("Left");
inline const QString rightKey = QStringLiteral("Right");
inline const QString downKey = QStringLiteral("Down");
inline const QString upKey = QStringLiteral("Up");

// The held modifiers (in the order above) and the key, joined as "Ctrl+Super+H".
inline QString keys(const QStringList& modifiers, const QString& key)
{
    return (QStringList(modifiers) << key).join(QLatin1Char('+'));
}

} // namespace Words

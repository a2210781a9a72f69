/*
 * Holds two fixed tables, the actions that can be run by name and the ready-made shortcuts for
 * them, and builds the desktop entry's action section from both. The tables are joined by the
 * ShortcutAction value: a shortcut brings its title and icon, the action table the name and
 * whether it needs a fold.
 */
#include "Actions/ShortcutCatalogue.h"

#include <algorithm>

namespace ShortcutActions
{

// Built on the first call and never changed afterwards, so references and pointers into it stay
// valid. The two flags ending each row are takesFold, true only for Open Fold, and
// opensApplication, true only for Tidy Desktop.
const QList<ShortcutActionInfo>& all()
{
    static const QList<ShortcutActionInfo> actions {
        { ShortcutAction::hideDesktopIcons, QStringLiteral("hide-desktop-icons"), QStringLiteral("Hide Desktop Icons"),
            false, false },
        { ShortcutAction::showDesktopIcons, QStringLiteral("show-desktop-icons"), QStringLiteral("Show Desktop Icons"),
            false, false },
        { ShortcutAction::toggleDesktopIcons, QStringLiteral("toggle-desktop-icons"),
            QStringLiteral("Toggle Desktop Icons"), false, false },
        { ShortcutAction::bringFoldsForward, QStringLiteral("bring-folds-forward"),
            QStringLiteral("Bring Folds Forward"), false, false },
        { ShortcutAction::sendFoldsBack, QStringLiteral("send-folds-back"), QStringLiteral("Send Folds Back"), false,
            false },
        { ShortcutAction::tidyDesktop, QStringLiteral("tidy-desktop"), QStringLiteral("Tidy Desktop"), false, true },
        { ShortcutAction::openFold, QStringLiteral("open-fold"), QStringLiteral("Open Fold"), true, false },
    };
    return actions;
}

// The comparison is exact, so a different case or an empty text finds nothing. The pointer leads
// into the static table and must not be deleted.
const ShortcutActionInfo* named(const QString& name)
{
    const auto& actions = all();
    const auto found = std::ranges::find(actions, name, &ShortcutActionInfo::name);
    return found == actions.end() ? nullptr : &*found;
}

} // namespace ShortcutActions

namespace BrimcoveShortcuts
{

const QList<AppShortcut>& appShortcuts()
{
    // The icon names are those of the desktop's standard icon theme.
    static const QList<AppShortcut> shortcuts {
        { ShortcutAction::toggleDesktopIcons, QStringLiteral("Toggle desktop icons with Brimcove"),
            QStringLiteral("Brimcove toggle desktop"), QStringLiteral("Toggle Desktop Icons"), QStringLiteral("eye"),
            QStringLiteral("view-reveal-symbolic") },
        { ShortcutAction::hideDesktopIcons, QStringLiteral("Hide desktop icons with Brimcove"),
            QStringLiteral("Brimcove hide desktop"), QStringLiteral("Hide Desktop Icons"), QStringLiteral("eye.slash"),
            QStringLiteral("view-conceal-symbolic") },
        { ShortcutAction::showDesktopIcons, QStringLiteral("Show desktop icons with Brimcove"),
            QStringLiteral("Brimcove show desktop"), QStringLiteral("Show Desktop Icons"), QStringLiteral("eye"),
            QStringLiteral("view-reveal-symbolic") },
        { ShortcutAction::bringFoldsForward, QStringLiteral("Bring folds forward with Brimcove"),
            QStringLiteral("Brimcove bring folds forward"), QStringLiteral("Bring Folds Forward"),
            QStringLiteral("square.stack.3d.up"), QStringLiteral("go-top-symbolic") },
        { ShortcutAction::tidyDesktop, QStringLiteral("Tidy my desktop with Brimcove"),
            QStringLiteral("Brimcove tidy desktop"), QStringLiteral("Tidy Desktop"),
            QStringLiteral("tray.and.arrow.down"), QStringLiteral("edit-clear-all-symbolic") },
        { ShortcutAction::openFold, QStringLiteral("Open a fold in Brimcove"),
            QStringLiteral("Open ${fold} in Brimcove"), QStringLiteral("Open Fold"), QStringLiteral("folder"),
            QStringLiteral("folder") },
    };
    return shortcuts;
}

QString desktopEntryActions(const QString& quotedProgram)
{
    QStringList names;
    QString groups;
    for (const AppShortcut& shortcut : appShortcuts()) {
        const auto& actions = ShortcutActions::all();
        // The result is used without a test for the end, so an action given a shortcut must also
        // have a row in all().
        const auto info = std::ranges::find(actions, shortcut.action, &ShortcutActionInfo::action);
        if (info->takesFold)
            continue; // an entry's actions take no parameter
        names.append(info->name);
        // One arg() call fills all the places at once, so a "%1" inside the program's path stays
        // as it is. Hiding the icons gives "[Desktop Action hide-desktop-icons]" and an Exec line
        // ending in "action hide-desktop-icons".
        groups += QStringLiteral("\n[Desktop Action %1]\nName=%2\nIcon=%3\nExec=%4 action %1\n")
                      .arg(info->name, shortcut.shortTitle, shortcut.iconName, quotedProgram);
    }
    // The list closes with a semicolon after the last name too, here
    // "…;bring-folds-forward;tidy-desktop;", and the groups follow in the same order.
    return QStringLiteral("Actions=") + names.join(u';') + QStringLiteral(";\n") + groups;
}

} // namespace BrimcoveShortcuts

namespace HideDesktopFocusTexts
{

QString display(bool hideDesktop)
{
    return hideDesktop ? QStringLiteral("Hide desktop icons and folds") : QStringLiteral("Leave the desktop as it is");
}

} // namespace HideDesktopFocusTexts

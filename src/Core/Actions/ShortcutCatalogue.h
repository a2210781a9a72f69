#pragma once

#include <QList>
#include <QString>

// The actions other programs may run in Brimcove, and the ready-made shortcuts offered for them.
enum class ShortcutAction {
    hideDesktopIcons,
    showDesktopIcons,
    toggleDesktopIcons,
    bringFoldsForward,
    sendFoldsBack,
    tidyDesktop,
    openFold,
};

struct ShortcutActionInfo {
    ShortcutAction action;
    QString name; // how other programs name it: letters, digits and '-'
    QString title;
    bool takesFold; // its one parameter is a fold identifier
    bool opensApplication; // it brings a window of ours to the front
};

namespace ShortcutActions
{

// The seven, in their order.
const QList<ShortcutActionInfo>& all();
// The action of that name; none for any other text.
const ShortcutActionInfo* named(const QString& name);

} // namespace ShortcutActions

// A shortcut that is there without any set-up: two phrases, a short title and a symbol.
struct AppShortcut {
    ShortcutAction action;
    QString firstPhrase;
    QString secondPhrase; // the Open Fold one holds `foldPlaceholder`
    QString shortTitle;
    QString symbol; // the symbol's name
    QString iconName; // the icon theme's name for that symbol
};

namespace BrimcoveShortcuts
{

// Where a phrase names the application.
inline const QString applicationName = QStringLiteral("Brimcove");
// Where the Open Fold phrase takes the fold.
inline const QString foldPlaceholder = QStringLiteral("${fold}");

// The six, in their order; Send Folds Back has none.
const QList<AppShortcut>& appShortcuts();

// The "Actions=" key and one "[Desktop Action …]" group for each ready-made shortcut without a
// parameter, each group starting `quotedProgram` (already quoted for "Exec=") with "action" and
// the action's name.
QString desktopEntryActions(const QString& quotedProgram);

} // namespace BrimcoveShortcuts

// The texts of the focus filter, which hides the desktop while a focus mode that asks for it is on.
namespace HideDesktopFocusTexts
{

inline const QString title = QStringLiteral("Hide Desktop");
inline const QString parameterTitle = QStringLiteral("Hide desktop icons and folds");
// What a filter set to `hideDesktop` does, in a few words.
QString display(bool hideDesktop);

} // namespace HideDesktopFocusTexts

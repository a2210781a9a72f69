/*
 * Parses an action's name and what follows it into one of three commands or an error sentence, and
 * writes the help lines for the same actions. The focus word is handled apart; other names are
 * looked up in the shortcut catalogue, whose entry also tells whether the action takes a fold.
 * Nothing is run here: the caller gets a value to act on.
 */
#include "Shell/ActionCommand.h"

#include "Actions/ShortcutCatalogue.h"

namespace ActionCommand
{

namespace
{

    const QString focusWord = QStringLiteral("hide-desktop");

} // namespace

std::expected<Command, QString> parse(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return std::unexpected(QStringLiteral("Name the action to run."));
    const QString& name = arguments.first();
    const QStringList rest = arguments.mid(1);
    // Tested before the catalogue, so an action of the same name there would not be reached.
    if (name == focusWord) {
        // The whole list is compared, so a missing word, a different one or an extra one all end
        // in the error below.
        if (rest == QStringList { QStringLiteral("on") })
            return FocusHiding { true };
        if (rest == QStringList { QStringLiteral("off") })
            return FocusHiding { false };
        return std::unexpected(QStringLiteral("hide-desktop takes one word: on or off."));
    }
    const ShortcutActionInfo* action = ShortcutActions::named(name);
    if (!action)
        return std::unexpected(QStringLiteral("There is no action named “%1”.").arg(name));
    if (action->takesFold) {
        // A missing fold ID is no error but a request for the list of folds. A given ID is passed
        // on without looking the fold up.
        if (rest.isEmpty())
            return ListFolds {};
        if (rest.size() == 1)
            return Run { name, rest.first() };
        return std::unexpected(QStringLiteral("%1 takes one fold ID.").arg(name));
    }
    if (!rest.isEmpty())
        return std::unexpected(QStringLiteral("%1 takes nothing after its name.").arg(name));
    return Run { name, std::nullopt };
}

QString usageText()
{
    QString text = QStringLiteral("Actions, run in the running Brimcove (the session bus starts it when needed):\n");
    const auto line = [&](const QString& command, const QString& what) {
        // Pads the command to 24 characters so that the descriptions line up; a longer command is
        // kept whole and pushes its description to the right.
        text += QStringLiteral("  brimcove action %1%2\n").arg(command.leftJustified(24), what);
    };
    for (const ShortcutActionInfo& action : ShortcutActions::all())
        line(action.takesFold ? action.name + QStringLiteral(" FOLD-ID") : action.name, action.title);
    line(QStringLiteral("open-fold"), QStringLiteral("lists the folds with their IDs"));
    line(focusWord + QStringLiteral(" on"),
        HideDesktopFocusTexts::title + QStringLiteral(": ") + HideDesktopFocusTexts::display(true)
            + QStringLiteral(" (a focus mode starts)"));
    line(focusWord + QStringLiteral(" off"),
        HideDesktopFocusTexts::title + QStringLiteral(": ") + HideDesktopFocusTexts::display(false)
            + QStringLiteral(" (it ends)"));
    return text;
}

} // namespace ActionCommand

/*
 * Reads the program's arguments into a request, builds the texts that answer it, and decides
 * whether a display can be reached. parse and findsDisplay both walk the list from index 1, past
 * the program's name, and share one table of toolkit options, so that both step over an option's
 * value in the same way. parse stops at the first argument that decides, while in findsDisplay a
 * later platform option replaces an earlier one. Nothing is printed here: callers get values and
 * strings.
 */
#include "Shell/CommandLine.h"

#include "Shell/ActionCommand.h"

#include <algorithm>

namespace CommandLine
{

namespace
{

    // takesValue tells a walk over the arguments to step over the next one too. A wrong flag would
    // make a value be judged as an option, or hide a real option.
    struct ToolkitOption {
        QLatin1String name;
        bool takesValue;
    };

    // The toolkit's own options (its application classes and its X11 platform), which it removes
    // from the arguments before the program sees them. Each may also be written with two dashes.
    const ToolkitOption toolkitOptions[] = {
        { QLatin1String("-platform"), true },
        { QLatin1String("-platformpluginpath"), true },
        { QLatin1String("-platformtheme"), true },
        { QLatin1String("-plugin"), true },
        { QLatin1String("-qwindowgeometry"), true },
        { QLatin1String("-qwindowtitle"), true },
        { QLatin1String("-qwindowicon"), true },
        { QLatin1String("-geometry"), true },
        { QLatin1String("-title"), true },
        { QLatin1String("-icon"), true },
        { QLatin1String("-session"), true },
        { QLatin1String("-style"), true },
        { QLatin1String("-stylesheet"), true },
        { QLatin1String("-display"), true },
        { QLatin1String("-name"), true },
        { QLatin1String("-visual"), true },
        { QLatin1String("-reverse"), false },
        { QLatin1String("-testability"), false },
        { QLatin1String("-widgetcount"), false },
        { QLatin1String("-nograb"), false },
        { QLatin1String("-dograb"), false },
    };

    // Toolkit options it also reads with their value after "=".
    const QLatin1String toolkitAssignments[] = {
        QLatin1String("-qmljsdebugger="),
        QLatin1String("-style="),
        QLatin1String("-stylesheet="),
    };

    // The toolkit's option that `argument` names, written with one dash or two; none for any other.
    const ToolkitOption* toolkitOption(const QString& argument)
    {
        // Drops only the first of two dashes, so "--platform" becomes "-platform" and matches the
        // table. The comparison is exact, so "-style=x" is not found here and is left to
        // isToolkitAssignment.
        const QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        for (const ToolkitOption& option : toolkitOptions)
            if (name == option.name)
                return &option;
        return nullptr;
    }

    // Matches by prefix with the equals sign included, so "-style=x" passes and "-style" alone
    // does not. The value is part of the same argument, so the caller has nothing more to skip.
    bool isToolkitAssignment(const QString& argument)
    {
        const QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        return std::ranges::any_of(toolkitAssignments, [&](QLatin1String prefix) { return name.startsWith(prefix); });
    }

    const QString usage = QStringLiteral("Usage: brimcove [--help] [--version]\n"
                                         "       brimcove action NAME [FOLD-ID]\n");

    bool asksForHelp(const QString& argument)
    {
        return argument == QLatin1String("--help") || argument == QLatin1String("-h");
    }

} // namespace

// Gives Request::run, the default, when the walk ends without a deciding argument, so an empty
// list or the program's name alone also runs. For "action" it only tells help apart and does not
// check the action's name.
Parsed parse(const QStringList& arguments)
{
    // What follows the action's name is its own: a fold may well be called "-v".
    if (arguments.size() > 1 && arguments.at(1) == ActionCommand::word)
        return { arguments.size() > 2 && asksForHelp(arguments.at(2)) ? Request::help : Request::action, {} };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // With something after it, "--" makes that next argument the mistake; as the last argument
        // it changes nothing.
        if (argument == QLatin1String("--")) {
            if (i + 1 < arguments.size())
                return { Request::mistake, arguments.at(i + 1) };
            break;
        }
        if (asksForHelp(argument))
            return { Request::help, {} };
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return { Request::version, {} };
        if (const ToolkitOption* option = toolkitOption(argument)) {
            // Steps over the value: in "-title -h" the "-h" is the title's value, not a request
            // for help. When the value is missing, i passes the end and the loop stops.
            i += option->takesValue ? 1 : 0;
            continue;
        }
        if (isToolkitAssignment(argument))
            continue;
        return { Request::mistake, argument };
    }
    return {};
}

QString helpText()
{
    return usage
        + QStringLiteral("\n"
                         "Brimcove organises the Desktop. It runs in the background with an icon in the system tray,\n"
                         "shows each fold (a folder in ~/Desktop/Brimcove) and each portal as a panel on the desktop,\n"
                         "tidies loose Desktop files into folds when you choose Tidy Desktop in the panel that its\n"
                         "icon opens (always showing first what would move), and hides the desktop icons on demand.\n"
                         "One copy runs per session: starting it again hands over to the running one.\n"
                         "\n"
                         "Hot keys (Ctrl+Super with a letter):\n"
                         "  H  hide or show the desktop icons\n"
                         "  G  bring the folds forward, or send them back\n"
                         "  W  hide or show the desktop widgets\n"
                         "  N  make a new fold\n"
                         "  E  expand or collapse all folds\n"
                         "  J  hide or show the folds\n"
                         "  A  align the folds\n"
                         "\n"
                         "Stop it with Ctrl+C in its terminal, or with SIGTERM: it puts the desktop icons back\n"
                         "first.\n"
                         "\n"
                         "Options:\n"
                         "  -h, --help     show this help and exit\n"
                         "  -v, --version  show the version and exit\n"
                         "The toolkit's own options, such as -display or -platform, are passed on to it.\n"
                         "\n")
        + ActionCommand::usageText();
}

QString versionText(const QString& version)
{
    return QStringLiteral("Brimcove ") + version + QLatin1Char('\n');
}

QString mistakeText(const QString& argument)
{
    return QStringLiteral("brimcove: unknown option '%1'\n").arg(argument) + usage
        + QStringLiteral("Try 'brimcove --help' for more information.\n");
}

bool findsDisplay(const QStringList& arguments, const Session& session)
{
    if (!session.display.isEmpty() || !session.waylandDisplay.isEmpty())
        return true;
    // The session's platform is only the starting value; each "-platform" among the arguments
    // replaces it, so the last one counts.
    QString platforms = session.platform;
    for (qsizetype i = 1; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        const ToolkitOption* option = toolkitOption(arguments.at(i));
        // Flags, unknown arguments and a last option with no value after it say nothing about the
        // display. Skipping them here also keeps at(i + 1) below in range.
        if (!option || !option->takesValue || i + 1 >= arguments.size())
            continue;
        if (option->name == QLatin1String("-display"))
            return true;
        if (option->name == QLatin1String("-platform"))
            platforms = arguments.at(i + 1);
        // Steps over the value, so that in "-title -display" the second word is not read as an
        // option.
        ++i;
    }
    // A list of platforms to try in turn: any one that needs no display will do. The X11 one is
    // the default when none is chosen.
    for (const QString& platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Keeps what stands before the first colon, dropping a platform's parameters. For
        // "xcb;offscreen" the first name is passed over and the second gives true; "wayland-egl"
        // counts as Wayland by its prefix.
        const QString name = platform.section(QLatin1Char(':'), 0, 0);
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return true;
    }
    // Also reached when no platform is chosen, as an empty string splits into no parts.
    return false;
}

QString noDisplayText()
{
    return QStringLiteral("brimcove: Brimcove needs a graphical session, and there is none here (neither DISPLAY "
                          "nor WAYLAND_DISPLAY is set); scripts/run starts a virtual one.\n");
}

QString runningText(qint64 pid)
{
    // One arg() call fills both %1 marks with the same process number.
    return QStringLiteral("Brimcove is running (process %1). Stop it with Ctrl+C here or `kill %1`; "
                          "it puts the desktop icons back first.\n")
        .arg(pid);
}

QString handedOverText()
{
    return QStringLiteral("Brimcove is already running in this session; handed over to it.\n");
}

} // namespace CommandLine

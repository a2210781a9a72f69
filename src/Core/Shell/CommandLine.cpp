#include "Shell/CommandLine.h"

#include "Shell/ActionCommand.h"

namespace CommandLine
{

namespace
{

    bool asksForHelp(const QString& argument)
    {
        return argument == QLatin1String("--help") || argument == QLatin1String("-h");
    }

} // namespace

Request parse(const QStringList& arguments)
{
    // What follows the action's name is its own: a fold may well be called "-v".
    if (arguments.size() > 1 && arguments.at(1) == ActionCommand::word)
        return arguments.size() > 2 && asksForHelp(arguments.at(2)) ? Request::help : Request::action;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (asksForHelp(argument))
            return Request::help;
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return Request::version;
    }
    return Request::run;
}

QString helpText()
{
    const QString text
        = QStringLiteral("Usage: brimcove [--help] [--version]\n"
                         "       brimcove action NAME [FOLD-ID]\n"
                         "\n"
                         "Brimcove keeps the Desktop tidy. It runs in the background with an icon in the system tray,\n"
                         "watches the Desktop, tidies new files into folds (folders in ~/Desktop/Brimcove) when\n"
                         "automatic tidying is on, and hides the desktop icons on demand. One copy runs per session:\n"
                         "starting it again hands over to the running one.\n"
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
                         "\n");
    return text + ActionCommand::usageText();
}

QString versionText(const QString& version)
{
    return QStringLiteral("Brimcove ") + version + QLatin1Char('\n');
}

QString runningText(qint64 pid)
{
    return QStringLiteral("Brimcove is running (process %1). Stop it with Ctrl+C here or `kill %1`; "
                          "it puts the desktop icons back first.\n")
        .arg(pid);
}

QString handedOverText()
{
    return QStringLiteral("Brimcove is already running in this session; handed over to it.\n");
}

} // namespace CommandLine

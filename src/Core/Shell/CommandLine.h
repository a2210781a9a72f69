#pragma once

#include <QString>
#include <QStringList>

// What the program's arguments ask for. Our own options are answered here; the toolkit's own
// (such as -display or -platform) pass through to it; anything else is a mistake of the caller.
namespace CommandLine
{

enum class Request {
    run,
    help, // print helpText() and exit
    version, // print versionText() and exit
    mistake, // print mistakeText() to standard error and exit with mistakeStatus
    action, // run an action in the running copy (ActionCommand) with the arguments after "action"
};

struct Parsed {
    Request request = Request::run;
    // For a mistake: the argument that is neither ours nor the toolkit's.
    QString argument;

    bool operator==(const Parsed&) const = default;
};

// The exit status of a wrong command line, as command-line programs here use it.
inline constexpr int mistakeStatus = 2;

// Reads the arguments after the program's name. "action" as the first asks for an action (or,
// followed by "--help"/"-h", for the help); otherwise they are read in order: the first of
// "--help"/"-h", "--version"/"-v" or an unknown argument decides. The toolkit's options (with their
// values) are skipped; after "--" every argument is unknown, as the program takes no operands.
Parsed parse(const QStringList& arguments);

QString helpText();
QString versionText(const QString& version);
// Names the unknown argument, then the usage.
QString mistakeText(const QString& argument);

// What decides whether the toolkit finds a display.
struct Session {
    QString display; // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString platform; // QT_QPA_PLATFORM
};

// Whether the toolkit has a display to reach: an X display (DISPLAY or "-display" among the
// arguments), a Wayland one, or a chosen platform that draws without any (such as offscreen).
bool findsDisplay(const QStringList& arguments, const Session& session);
// The one line printed instead of starting when there is no display.
QString noDisplayText();

// The line printed once the program runs, naming how to stop it.
QString runningText(qint64 pid);
// The line a second copy prints before it leaves.
QString handedOverText();

} // namespace CommandLine

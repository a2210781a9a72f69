#pragma once

#include <QString>
#include <QStringList>

// What the program's arguments ask for. Only our own options are looked at; the toolkit's own
// (such as -display) pass through to it.
namespace CommandLine
{

enum class Request {
    run,
    help, // print helpText() and exit
    version, // print versionText() and exit
    action, // run an action in the running copy (ActionCommand), the arguments after "action"
};

// "action" as the first argument asks for an action, unless "--help"/"-h" follows it; otherwise the
// first of "--help"/"-h" and "--version"/"-v" among the arguments after the program's name.
Request parse(const QStringList& arguments);

QString helpText();
QString versionText(const QString& version);

// The line printed once the program runs, naming how to stop it.
QString runningText(qint64 pid);
// The line a second copy prints before it leaves.
QString handedOverText();

} // namespace CommandLine

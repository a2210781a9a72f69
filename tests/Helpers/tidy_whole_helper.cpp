// Plans and executes one tidy of a Desktop by the standard rules, as the program does, so
// that a test can count the system calls it makes. Arguments: the Desktop folder and the
// support folder. Prints how many files moved.

#include "Tidy/FileMover.h"
#include "Tidy/TidyPlanner.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const BrimcovePaths paths { QUrl::fromLocalFile(args[1]), QUrl::fromLocalFile(args[2]) };
    const auto moves = TidyPlanner { paths }.plan(TidyRules::standard(), std::nullopt, QDateTime::currentDateTimeUtc());
    if (!moves)
        return 1;
    const FileMover mover { paths, { QUrl::fromLocalFile(args[2] + QStringLiteral("/journal.json")) },
        FileOps::exclusiveRename };
    const auto report = mover.execute(*moves);
    if (!report)
        return 1;
    std::printf("moved %lld\n", static_cast<long long>(report->moved.size()));
    return 0;
}

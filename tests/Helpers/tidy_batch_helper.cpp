// Runs one tidy of every "f<n>.txt" on a Desktop into the fold "F", so a test can kill it
// at any moment. Arguments: the Desktop folder, the support folder, the number of files.
// Prints "ready" just before the batch starts and "done" when it has ended.

#include "Tidy/FileMover.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString desktop = args[1];
    const int count = args[3].toInt();
    const FileMover mover { { QUrl::fromLocalFile(desktop), QUrl::fromLocalFile(args[2]) },
        { QUrl::fromLocalFile(args[2] + QStringLiteral("/journal.json")) }, FileOps::exclusiveRename,
        [](const QUrl& item) {
            const auto status = FileOps::info(item);
            return status && S_ISREG(status->st_mode);
        } };
    QList<PlannedMove> plan;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        plan.append({ QUrl::fromLocalFile(desktop + QLatin1Char('/') + name),
            QUrl::fromLocalFile(desktop + QStringLiteral("/Brimcove/F/") + name), QStringLiteral("F") });
    }
    std::puts("ready");
    std::fflush(stdout);
    const auto report = mover.execute(plan);
    std::puts(report && report->moved.size() == count ? "done" : "failed");
    return 0;
}

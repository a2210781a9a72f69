// Stands in for a running Brimcove that has just installed an update: writes its process id,
// starts the relaunch of the bundle given as its argument, and quits a little later, as the
// normal termination would.
#include "Services/Update/AppInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QFile pid(QString::fromLocal8Bit(argv[2]));
    if (!pid.open(QIODevice::WriteOnly) || pid.write(QByteArray::number(QCoreApplication::applicationPid())) < 0)
        return 3;
    pid.close();
    AppInstaller::relaunch(
        QString::fromLocal8Bit(argv[1]), [] { QTimer::singleShot(500, [] { QCoreApplication::quit(); }); });
    return QCoreApplication::exec();
}

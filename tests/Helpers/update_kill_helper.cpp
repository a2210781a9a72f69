// Stands in for a running Brimcove in the tests that kill an update midway.
//   update HOST PORT CA BUNDLE KEY STEP FILESYSTEM  checks the update server at HOST:PORT (whose
//     certificate chains to the authority in the file CA), installs what it offers over BUNDLE
//     with the base64 public KEY, and kills itself with SIGKILL at STEP: "unpacked" (before the
//     unpacked bundle is checked), "staged" (before the staged copy is checked), "swapping"
//     (before the swap's first step, or between its two steps where FILESYSTEM is "noexchange",
//     which refuses to exchange two folders) or "swapped" (once the new bundle stands in place,
//     before the previous one is removed). "download" kills nothing: the test does it.
//   start BUNDLE  starts as the program does, with the update layer's start-up step for BUNDLE.
#include "App/UpdateChecker.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>

#include <csignal>

namespace
{

void killAt(const QString& step, const QString& here)
{
    if (step == here)
        std::raise(SIGKILL);
}

int update(const QStringList& arguments)
{
    const QString step = arguments[5];
    const bool exchanges = arguments[6] != QLatin1String("noexchange");
    AppInstaller::Environment installer { SigningKeys::fromBase64(arguments[4].toLatin1()),
        [](const QString&) { return true; }, {} };
    int verified = 0;
    installer.verify = [&verified, step](const QString& bundle, const SigningKeys& keys) {
        killAt(step, ++verified == 1 ? QStringLiteral("unpacked") : QStringLiteral("staged"));
        return CodeSignature::verify(bundle, keys);
    };
    int renamed = 0;
    installer.rename = [&renamed, step, exchanges](const QByteArray& from, const QByteArray& to, unsigned flags) {
        if ((flags & RENAME_EXCHANGE) && !exchanges)
            return EINVAL;
        if (exchanges)
            killAt(step, QStringLiteral("swapping")); // an exchange is one step: just before it
        const int result = AppInstaller::Environment::systemRename(from, to, flags);
        if (result != 0)
            return result;
        ++renamed;
        if (!exchanges && renamed == 1)
            killAt(step, QStringLiteral("swapping")); // between the two steps
        if (renamed == (exchanges ? 1 : 2))
            killAt(step, QStringLiteral("swapped"));
        return result;
    };
    QFile authority(arguments[2]);
    if (!authority.open(QIODevice::ReadOnly))
        return 2;
    UpdateChecker checker([] { return true; }, [] { return true; },
        { { arguments[0], arguments[1].toInt() }, QSslCertificate::fromData(authority.readAll()), "1.0", "2.36",
            arguments[3], installer, Scheduler::live(), [](const QString&) { QCoreApplication::exit(0); } });
    // A check that installs nothing, or an install that ends without relaunching, failed.
    QObject::connect(&checker, &UpdateChecker::finished, [&checker] {
        if (!checker.busy())
            QCoreApplication::exit(3);
    });
    checker.automaticCheck();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("update") && arguments.size() == 8)
        return update(arguments.mid(1));
    if (arguments.value(0) != QLatin1String("start") || arguments.size() != 2)
        return 2;
    UpdateChecker checker([] { return false; }, [] { return false; },
        { {}, {}, "1.0", "2.36", arguments[1], AppInstaller::Environment::builtIn(), Scheduler::live(), {} });
    checker.start();
    return 0;
}

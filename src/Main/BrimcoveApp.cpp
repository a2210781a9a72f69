#include "Main/BrimcoveApp.h"

#include "App/AppModel.h"
#include "Base/Log.h"
#include "Base/PreferencesDomain.h"
#include "Main/AppDelegate.h"
#include "Main/RealDesktopServices.h"
#include "Platform/InstanceLock.h"
#include "Platform/SingleInstance.h"
#include "UI/DesktopNotifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>

int BrimcoveApp::main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimcove"));
    QApplication::setDesktopFileName(QStringLiteral("global.vantro.brimcove"));
    // The status item is the permanent surface: closing a window never ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const QDBusConnection bus = QDBusConnection::sessionBus();
    SingleInstance instance(bus);
    const auto claim = instance.claim();
    if (!claim)
        qCCritical(
            lcApp, "Running without a check for another copy: %s", logText(claim.error().description()).constData());
    else if (*claim == SingleInstance::Claim::ownedElsewhere)
        return 0; // the running copy was asked to show its panel
    else if (*claim == SingleInstance::Claim::heldByStranger)
        return 1;
    // A copy in another session (another bus, or none) shares no bus name with this one.
    const InstanceLock lock(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (lock.state() == InstanceLock::State::heldElsewhere) {
        qCWarning(lcApp, "Brimcove already runs in another session of this user; this copy exits.");
        return 0;
    }

    DesktopNotifier notifier(bus);
    AppDelegate delegate({
        .preferences = &PreferencesDomain::shared(QStringLiteral("global.vantro.brimcove")),
        .desktopIcons = RealDesktopServices::desktopIcons(),
        .makeModel =
            [](const IconVisibility& icons, const IconVisibility& widgets) {
                return AppModel::make(AppModel::Environment::live(), RealDesktopServices::make(), icons, widgets);
            },
        .statusItem = StatusItemHooks::live(&notifier),
        .terminate = [] { QCoreApplication::quit(); },
        .exitNow = [](int status) { QCoreApplication::exit(status); },
    });
    QObject::connect(&instance, &SingleInstance::showPanelRequested, &delegate, &AppDelegate::togglePanel);
    QTimer::singleShot(0, &delegate, &AppDelegate::finishLaunching);
    return QApplication::exec();
}

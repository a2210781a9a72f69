#include "Main/BrimcoveApp.h"

#include "App/Actions/ActionClient.h"
#include "App/Actions/ApplicationAdaptor.h"
#include "App/Actions/ShortcutsAdaptor.h"
#include "App/AppModel.h"
#include "Base/BrimcovePaths.h"
#include "Base/FileOps.h"
#include "Base/Log.h"
#include "Base/PreferencesDomain.h"
#include "Main/AppDelegate.h"
#include "Main/RealDesktopServices.h"
#include "Main/RealEnvironment.h"
#include "Platform/CryptoLibrary.h"
#include "Platform/InstanceLock.h"
#include "Platform/SingleInstance.h"
#include "Services/ColorScheme.h"
#include "Services/X11WindowSystem.h"
#include "Shell/ActionCommand.h"
#include "Shell/CommandLine.h"
#include "UI/DesktopLook.h"
#include "UI/DesktopNotifier.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QIcon>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace
{

void print(const QString& text, std::FILE* stream = stdout)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// `brimcove action …`: a short client of the running copy, which takes no bus name, makes no
// window and needs no display.
int runAction(int argc, char** argv, const QStringList& arguments)
{
    const auto command = ActionCommand::parse(arguments.mid(2));
    if (!command) {
        print(command.error() + QStringLiteral("\n\n") + ActionCommand::usageText(), stderr);
        return CommandLine::mistakeStatus;
    }
    // The bus thread may still hand on a message while the process ends; the types it uses are
    // registered before the bus starts, so that they are taken down after it.
    qMetaTypeId<QDBusMessage>();
    qMetaTypeId<QDBusError>();
    QCoreApplication app(argc, argv);
    const auto outcome
        = ActionClient::run(QDBusConnection::sessionBus(), *command, QProcessEnvironment::systemEnvironment());
    print(outcome.output);
    print(outcome.errors, stderr);
    return outcome.status;
}

} // namespace

int BrimcoveApp::main(int argc, char** argv)
{
    CryptoLibrary::initialise();
    // Answered before the toolkit starts, so that they work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine::Parsed parsed = CommandLine::parse(arguments);
    switch (parsed.request) {
    case CommandLine::Request::help:
        print(CommandLine::helpText());
        return 0;
    case CommandLine::Request::version:
        print(CommandLine::versionText(QStringLiteral(BRIMCOVE_VERSION)));
        return 0;
    case CommandLine::Request::mistake:
        print(CommandLine::mistakeText(parsed.argument), stderr);
        return CommandLine::mistakeStatus;
    case CommandLine::Request::action:
        return runAction(argc, argv, arguments);
    case CommandLine::Request::run:
        break;
    }
    // Without a display the toolkit would abort with advice that does not apply here.
    if (!CommandLine::findsDisplay(arguments,
            { qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                qEnvironmentVariable("QT_QPA_PLATFORM") })) {
        print(CommandLine::noDisplayText(), stderr);
        return 1;
    }

    // The fold panels need global positions and stacking layers, which only X11 gives: under
    // Wayland they go through XWayland when it is there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimcove"));
    QApplication::setApplicationVersion(QStringLiteral(BRIMCOVE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("global.vantro.brimcove"));
    // The status item is the permanent surface: closing a window never ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // A bare window manager names no icon theme, and the base theme draws every file alike.
    if (const QString theme = QIcon::themeName(); theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    const QDBusConnection bus = QDBusConnection::sessionBus();
    SingleInstance instance(bus);
    // Published with the instance's object, before its name is taken: a call the bus queued while
    // it started this process finds them, and waits for the model like any other.
    new ApplicationAdaptor(instance, Scheduler::live());
    auto* shortcuts = new ShortcutsAdaptor(instance, Scheduler::live());
    const auto claim = instance.claim();
    if (!claim)
        qCCritical(
            lcApp, "Running without a check for another copy: %s", logText(claim.error().description()).constData());
    else if (*claim == SingleInstance::Claim::ownedElsewhere) {
        print(CommandLine::handedOverText()); // the running copy was asked to show its panel
        return 0;
    } else if (*claim == SingleInstance::Claim::heldByStranger)
        return 1;
    // A copy in another session (another bus, or none) shares no bus name with this one.
    const auto paths = BrimcovePaths::production();
    const InstanceLock lock(
        qEnvironmentVariable("XDG_RUNTIME_DIR"), paths ? FileOps::localPath(paths->support) : QString());
    if (lock.state() == InstanceLock::State::heldElsewhere) {
        qCWarning(lcApp, "Brimcove already runs in another session of this user; this copy exits.");
        return 0;
    }

    // Every window follows the desktop's light or dark preference, from the first one on.
    const ColorSchemeWatcher colorScheme(bus);
    DesktopLook look;
    look.follow(colorScheme);

    DesktopNotifier notifier(bus);
    auto desktopIcons = RealDesktopServices::desktopIcons();
    if (desktopIcons.limit)
        qCWarning(lcApp, "%s", logText(*desktopIcons.limit).constData());
    AppDelegate delegate({
        .preferences = &PreferencesDomain::shared(AppModel::appId),
        .desktopIcons = std::move(desktopIcons.setting),
        .iconHidingLimit = desktopIcons.limit,
        .makeModel =
            [](const IconVisibility& icons, const IconVisibility& widgets) {
                return AppModel::make(RealEnvironment::make(), RealDesktopServices::make(), icons, widgets);
            },
        .statusItem = StatusItemHooks::live(&notifier),
        .terminate = [] { QCoreApplication::quit(); },
        .exitNow = [](int status) { QCoreApplication::exit(status); },
        .currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        .launch =
            [](const QStringList& command) {
                // Only the fixed programs of the desktops we know, found on PATH; no shell.
                const QString program = QStandardPaths::findExecutable(command.first());
                return !program.isEmpty() && QProcess::startDetached(program, command.mid(1));
            },
        .windows = X11WindowSystem::make(),
        .panelScheduler = Scheduler::live(),
        .panelServices = FoldPanelServices::live(),
        .updates = [](std::function<void()> terminate) { return UpdateCheckerSetup::builtIn(std::move(terminate)); },
        .updateAppShortcutParameters = [shortcuts] { shortcuts->updateAppShortcutParameters(); },
    });
    QObject::connect(&instance, &SingleInstance::showPanelRequested, &delegate, &AppDelegate::showPanel);
    QTimer::singleShot(0, &delegate, &AppDelegate::finishLaunching);
    print(CommandLine::runningText(QCoreApplication::applicationPid()));
    return QApplication::exec();
}

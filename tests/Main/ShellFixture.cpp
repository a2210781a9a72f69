/*
 * Builds an AppDelegate whose ties to the system are small functions that read and write the
 * fixture's members, so a test sets conditions there and reads effects there. The preferences must
 * exist before a delegate is made, because the setup holds a bare pointer to them. The delegate
 * has to go before the members its functions capture. Launching is a separate step after making
 * it.
 */
#include "ShellFixture.h"

#include "App/FolderProbe.h"
#include "Base/FileOps.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>

void ShellFixture::SetUp()
{
    TempHome::SetUp();
    log = std::make_unique<LogSink>();
    defaults
        = std::make_unique<PreferencesDomain>(PreferencesDomain::filePath(QStringLiteral("global.vantro.brimcove")));
}

void ShellFixture::TearDown()
{
    // The delegate goes first, while the preferences and the other members it reaches through the
    // setup still exist. The log goes last, so it is still in place while the deferred deletions
    // run.
    delegate.reset();
    // The panels went with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    log.reset();
}

AppDelegate& ShellFixture::makeDelegate()
{
    // Without this reset the old delegate would live on until the assignment at the end, and two
    // would share the fixture's state while the new one is built.
    delegate.reset();
    // Functions that capture the fixture look at its members when called, so launchSucceeds,
    // modelFailure and refusals can still be changed up to that moment. The status item runs on
    // flashClock and the model and panels on clock, so a test can move one without the other.
    ShellSetup setup {
        .preferences = defaults.get(),
        .desktopIcons
        = { [this] { return desktopIcons; }, [this](std::optional<bool> value) { desktopIcons = value; } },
        .iconHidingLimit = iconHidingLimit,
        .makeModel = [this](const IconVisibility& icons,
                         const IconVisibility& widgets) -> std::expected<std::unique_ptr<AppModel>, PlatformError> {
            // Taken before the failure check, so it is recorded for a failed build too. The outer
            // optional stays empty until a build is tried; the inner one is empty when the setting
            // was absent.
            iconsWhenModelBuilt = desktopIcons;
            if (modelFailure)
                return std::unexpected(*modelFailure);
            AppModel::Environment environment {
                defaults.get(),
                clock.scheduler(),
                FileOps::exclusiveRename,
                [](const QUrl&) -> std::expected<void, PlatformError> { return {}; },
                [this](const QUrl& folder) -> std::expected<FileDescriptor, PlatformError> {
                    // Cleaning drops a trailing slash and dot segments, so a folder given as /a/b/
                    // is found under the key /a/b. Keys in refusals must therefore be in the clean
                    // form.
                    const QString path = QDir::cleanPath(folder.toLocalFile());
                    if (refusals.contains(path))
                        return std::unexpected(
                            PlatformError::fromErrno(refusals.value(path), QStringLiteral("Opening")));
                    return FolderProbes::open(folder);
                },
                {},
                QStringLiteral("/build/brimcove"),
            };
            DesktopServices services {
                .makeWatcher =
                    [](DesktopWatcherPort::OnChange) {
                        // The change callback is dropped, so a folder made on disk does not reach
                        // the model through the watcher; something has to refresh it.
                        return DesktopWatcherPort { [](const QList<QUrl>&) { return true; },
                            [] { return QList<QUrl>(); } };
                    },
                .hotKeys = { [this](std::uint32_t, std::uint32_t, std::uint32_t id, std::function<void()> action) {
                                // Registering an identifier again replaces its earlier action.
                                hotKeys.insert(id, std::move(action));
                                return std::int32_t(0);
                            },
                    std::nullopt },
                .makeClickMonitor =
                    [](DesktopClickPort::OnDoubleClick) {
                        return DesktopClickPort { [] {}, [] {} };
                    },
                .makeFrontmost =
                    [](FrontmostAppPort::OnChange) {
                        return FrontmostAppPort { [] { return std::optional<QString>(); } };
                    },
                .loginItem = { [] { return false; }, [] { return std::expected<void, PlatformError>(); },
                    [] { return std::expected<void, PlatformError>(); } },
                .isAccessibilityTrusted =
                    [this] {
                        ++permissionReads;
                        return true;
                    },
                .isModalWindowUp = [] { return false; },
                .applicationId = [](const QUrl&) { return std::optional<QString>(); },
            };
            return AppModel::make(std::move(environment), std::move(services), icons, widgets);
        },
        .statusItem = { flashClock.scheduler(), [this](const QString& message) { announced.append(message); } },
        .terminate = [this] { ++terminations; },
        .exitNow = [this](int status) { exits.append(status); },
        .currentDesktop = currentDesktop,
        .launch =
            [this](const QStringList& command) {
                // Recorded before the result is given, so a launch that fails is listed as well.
                launched.append(command);
                return launchSucceeds;
            },
        .windows = windows.windows(),
        .panelScheduler = clock.scheduler(),
        .panelServices = { .open = [](const QUrl&) { return true; },
            .reveal = { .openFolder = [](const QUrl&) { return true; } },
            .preview = {} }, // the delegate gives the panels the preview it makes
        .updates = updates,
        .updateAppShortcutParameters = [this] { ++shortcutRefreshes; },
    };
    delegate = std::make_unique<AppDelegate>(std::move(setup));
    return *delegate;
}

AppDelegate& ShellFixture::launch()
{
    // A second call replaces the delegate, which leaves references from the first one dangling.
    makeDelegate().finishLaunching();
    return *delegate;
}

/*
 * Wraps the session's services in the bundles of callables the model works with. make() passes the
 * watcher, click monitor and frontmost observer as factories, since each needs a callback from the
 * model first, while the hot key and login item ports are built at once. desktopIcons() picks the
 * icon setting for the running desktop and, where there is no backend, adds the text from
 * iconHidingLimit(). applicationId() stands apart: it turns the URL of a desktop entry into an ID,
 * and make() binds it to the installed application folders.
 */
#include "Main/RealDesktopServices.h"

#include "Base/FileOps.h"
#include "Base/Log.h"
#include "Base/Words.h"
#include "Services/AccessibilityTrust.h"
#include "Services/DesktopAppIndex.h"
#include "Services/DesktopClickMonitor.h"
#include "Services/DesktopEntry.h"
#include "Services/DesktopIconBackend.h"
#include "Services/DesktopWatcher.h"
#include "Services/FrontmostAppObserver.h"
#include "Services/HotKeyService.h"
#include "Services/LoginItem.h"
#include "Services/SessionType.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

namespace RealDesktopServices
{

namespace
{

    const QString desktopSuffix = QStringLiteral(".desktop");

    // Each port's calls share their service, which lives as long as the model keeps the port.
    DesktopWatcherPort watcher(DesktopWatcherPort::OnChange onChange)
    {
        auto service = std::make_shared<DesktopWatcher>(std::move(onChange), Scheduler::live());
        return {
            .watch = [service](const QList<QUrl>& folders) { return service->watch(folders); },
            .watched = [service] { return service->watched(); },
        };
    }

    // Under Wayland no HotKeyService is made and registerKey stays empty, so a caller has to look
    // at `unavailable` before calling it.
    HotKeyPort hotKeys()
    {
        // Grabs through XWayland would take effect only while one of our own windows has the focus.
        if (isWaylandSession())
            return { .registerKey = {}, .unavailable = Words::noGlobalShortcuts };
        auto service = std::make_shared<HotKeyService>();
        return {
            .registerKey =
                [service](
                    std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id, std::function<void()> action) {
                    return service->registerKey(keyCode, modifiers, id, std::move(action));
                },
            .unavailable = std::nullopt,
        };
    }

    DesktopClickPort clickMonitor(DesktopClickPort::OnDoubleClick onDoubleClick)
    {
        auto service = std::make_shared<DesktopClickMonitor>();
        // Set before the port is handed out, so the callback is in place by the time start() can
        // be called.
        service->onDoubleClick = std::move(onDoubleClick);
        return {
            .start =
                [service] {
                    // The port's start gives nothing back, so a failure ends here in the log and
                    // the model goes on without double-clicks.
                    if (const auto started = service->start(); !started)
                        qCWarning(lcApp, "Desktop double-clicks are not watched: %s",
                            logText(started.error().description()).constData());
                },
            .stop = [service] { service->stop(); },
        };
    }

    FrontmostAppPort frontmost(FrontmostAppPort::OnChange onChange)
    {
        auto service = std::make_shared<FrontmostAppObserver>(std::move(onChange));
        return { .frontmost = [service] { return service->frontmost(); } };
    }

    LoginItemPort loginItem()
    {
        // The item is made once for this process, but isEnabled asks for its status at each call;
        // a status other than enabled counts as off.
        auto item = std::make_shared<LoginItem>(LoginItem::forThisProcess());
        return {
            .isEnabled = [item] { return item->status() == LoginItemStatus::enabled; },
            .registerItem = [item] { return item->registerItem(); },
            .unregisterItem = [item] { return item->unregisterItem(); },
        };
    }

} // namespace

DesktopServices make()
{
    return {
        .makeWatcher = watcher,
        .hotKeys = hotKeys(),
        .makeClickMonitor = clickMonitor,
        .makeFrontmost = frontmost,
        .loginItem = loginItem(),
        .isAccessibilityTrusted = isAccessibilityTrusted,
        .isModalWindowUp = [] { return QGuiApplication::modalWindow() != nullptr; },
        .applicationId
        = [](const QUrl& application) { return applicationId(application, DesktopAppIndex::applicationFolders()); },
    };
}

DesktopIcons desktopIcons()
{
    const QString current = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    auto backend = DesktopIconBackends::forDesktop(current);
    // The limit is set on this path only; with a backend it is absent, and the program's entry
    // then logs no warning.
    if (!backend)
        return { SystemIconSetting::live(), iconHidingLimit(current) };
    return { { std::move(backend->read), std::move(backend->write) }, std::nullopt };
}

QString iconHidingLimit(const QString& currentDesktop)
{
    // XDG_CURRENT_DESKTOP is a colon-separated list, and whole elements are compared:
    // "ubuntu:GNOME" splits into "ubuntu" and "GNOME" and matches, while "GNOME-Classic" alone
    // does not.
    if (currentDesktop.split(u':').contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return QStringLiteral("GNOME shows no desktop icons without its desktop-icons extension, so there are none "
                              "to hide; Brimcove only records whether they should be hidden.");
    return QStringLiteral("This desktop offers Brimcove no setting for its desktop icons, so hiding them is only "
                          "recorded and nothing on screen changes.");
}

std::optional<QString> applicationId(const QUrl& application, const QStringList& applicationFolders)
{
    if (!FileOps::isLocal(application))
        return std::nullopt;
    // Cleaning takes out "..", "." and doubled slashes, so that the prefix test below can compare
    // plain text.
    const QString path = QDir::cleanPath(application.toLocalFile());
    if (!path.endsWith(desktopSuffix))
        return std::nullopt;
    // An entry that is a symlink is read through it, yet its ID still comes from the link's own
    // path.
    const auto entry = DesktopEntry::read(path, BoundedRead::Links::follow);
    if (!entry
        || entry->string(QStringLiteral("Desktop Entry"), QStringLiteral("Type")) != QStringLiteral("Application"))
        return std::nullopt;

    // Used when the entry lies below none of the folders.
    QString relative = QFileInfo(path).fileName();
    for (const QString& folder : applicationFolders) {
        // The closing slash keeps "/usr/share/applications" from matching
        // "/usr/share/applications-old/a.desktop". The first folder that matches decides.
        const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
        if (path.startsWith(prefix)) {
            // With the folder "/usr/share/applications",
            // "/usr/share/applications/kde/viewer.desktop" leaves "kde/viewer.desktop", which
            // becomes "kde-viewer.desktop" and, once the suffix is cut, "kde-viewer".
            relative = path.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
            break;
        }
    }
    // The path was checked to end in the suffix, which holds no slash, so `relative` ends in it
    // too. A file named just ".desktop" leaves nothing and has no ID.
    relative.chop(desktopSuffix.size());
    return relative.isEmpty() ? std::nullopt : std::optional(relative);
}

} // namespace RealDesktopServices

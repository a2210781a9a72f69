#include "Main/RealDesktopServices.h"

#include "Base/FileOps.h"
#include "Base/Log.h"
#include "Services/AccessibilityTrust.h"
#include "Services/DesktopAppIndex.h"
#include "Services/DesktopClickMonitor.h"
#include "Services/DesktopEntry.h"
#include "Services/DesktopIconBackend.h"
#include "Services/DesktopWatcher.h"
#include "Services/FrontmostAppObserver.h"
#include "Services/HotKeyService.h"
#include "Services/LoginItem.h"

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
        auto service = std::make_shared<DesktopWatcher>(std::move(onChange));
        return {
            .watch = [service](const QList<QUrl>& folders) { return service->watch(folders); },
            .watched = [service] { return service->watched(); },
        };
    }

    HotKeyPort hotKeys()
    {
        auto service = std::make_shared<HotKeyService>();
        return { .registerKey = [service](std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id,
                                    std::function<void()> action) {
            return service->registerKey(keyCode, modifiers, id, std::move(action));
        } };
    }

    DesktopClickPort clickMonitor(DesktopClickPort::OnDoubleClick onDoubleClick)
    {
        auto service = std::make_shared<DesktopClickMonitor>();
        service->onDoubleClick = std::move(onDoubleClick);
        return {
            .start =
                [service] {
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

SystemIconSetting desktopIcons()
{
    auto backend = DesktopIconBackends::forDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!backend)
        return SystemIconSetting::live();
    return { std::move(backend->read), std::move(backend->write) };
}

std::optional<QString> applicationId(const QUrl& application, const QStringList& applicationFolders)
{
    if (!FileOps::isLocal(application))
        return std::nullopt;
    const QString path = QDir::cleanPath(application.toLocalFile());
    if (!path.endsWith(desktopSuffix))
        return std::nullopt;
    const auto entry = DesktopEntry::read(path, BoundedRead::Links::follow);
    if (!entry
        || entry->string(QStringLiteral("Desktop Entry"), QStringLiteral("Type")) != QStringLiteral("Application"))
        return std::nullopt;

    QString relative = QFileInfo(path).fileName();
    for (const QString& folder : applicationFolders) {
        const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
        if (path.startsWith(prefix)) {
            relative = path.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
            break;
        }
    }
    relative.chop(desktopSuffix.size());
    return relative.isEmpty() ? std::nullopt : std::optional(relative);
}

} // namespace RealDesktopServices

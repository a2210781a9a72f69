/*
 * Supplies the desktop-facing parts of a real session: a factory that creates a folder watcher
 * when called, and the setting through which desktop icons are hidden, chosen by the running
 * desktop.
 */
#include "App/RealDesktopServices.h"

#include "Services/DesktopIconBackend.h"
#include "Services/DesktopWatcher.h"

#include <memory>

namespace RealDesktopServices
{

DesktopServices make()
{
    return {
        .makeWatcher =
            [](DesktopWatcherPort::OnChange onChange) {
                // The port's calls share the watcher, which lives as long as the model keeps them.
                auto watcher = std::make_shared<DesktopWatcher>(std::move(onChange));
                return DesktopWatcherPort {
                    .watch = [watcher](const QList<QUrl>& folders) { return watcher->watch(folders); },
                    .watched = [watcher] { return watcher->watched(); },
                };
            },
    };
}

SystemIconSetting desktopIcons()
{
    auto backend = DesktopIconBackends::forDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!backend)
        return SystemIconSetting::live();
    // The two functions are moved out because the backend object itself ends with this call; the
    // setting works through them alone.
    return { std::move(backend->read), std::move(backend->write) };
}

} // namespace RealDesktopServices

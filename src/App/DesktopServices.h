#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

// What the model needs of the service that reports file changes in the listed folders.
// The real one runs inotify; tests give a fake.
struct DesktopWatcherPort {
    // The changed paths, and whether the listed folders must be rescanned as a whole.
    using OnChange = std::function<void(const QStringList& paths, bool rescan)>;

    // Replaces whatever is watched by exactly these folders; true when that watch runs.
    std::function<bool(const QList<QUrl>& folders)> watch;
    // The folders of the running watch; empty while none runs.
    std::function<QList<QUrl>()> watched;
};

// The desktop services the model owns, each entering as a port so that the model runs without
// a display. The factory of the real services fills them; tests fill them with fakes.
struct DesktopServices {
    // Creates the watcher once, when the model starts; it reports on the main thread.
    std::function<DesktopWatcherPort(DesktopWatcherPort::OnChange onChange)> makeWatcher;
};

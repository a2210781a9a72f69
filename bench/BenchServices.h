#pragma once

#include "App/AppModel.h"
#include "App/DesktopServices.h"
#include "Base/PreferencesDomain.h"
#include "Desktop/IconVisibility.h"
#include "Main/RealEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>

// Desktop services that do nothing, and visibility chains over settings held in memory, so that
// a benchmark measures the model's own work.
namespace BenchServices
{

// Points HOME and the XDG folders at `home` and makes them, with a Desktop: a benchmark never
// touches the user's own files or settings.
inline void useHome(const QString& home)
{
    for (const char* folder : { "/.config", "/.local/share", "/.cache", "/Desktop" })
        QDir().mkpath(home + QLatin1String(folder));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
}

inline DesktopServices inert()
{
    return {
        [](DesktopWatcherPort::OnChange) {
            return DesktopWatcherPort { [](const QList<QUrl>&) { return true; }, [] { return QList<QUrl>(); } };
        },
        { [](std::uint32_t, std::uint32_t, std::uint32_t, std::function<void()>) { return std::int32_t(0); },
            std::nullopt },
        [](DesktopClickPort::OnDoubleClick) {
            return DesktopClickPort { [] {}, [] {} };
        },
        [](FrontmostAppPort::OnChange) { return FrontmostAppPort { [] { return std::optional<QString>(); } }; },
        { [] { return true; }, [] { return std::expected<void, PlatformError>(); },
            [] { return std::expected<void, PlatformError>(); } },
        [] { return false; },
        [] { return false; },
        [](const QUrl&) { return std::optional<QString>(); },
    };
}

inline SystemIconSetting inMemory()
{
    auto value = std::make_shared<std::optional<bool>>();
    return { [value] { return *value; }, [value](std::optional<bool> written) { *value = written; } };
}

inline IconVisibility icons(PreferencesDomain& state)
{
    return { inMemory(), state, QStringLiteral("iconVisibility.priorValue") };
}

inline IconVisibility widgets(PreferencesDomain& state)
{
    return { inMemory(), state, QStringLiteral("widgetVisibility.priorValue") };
}

// A watcher that covers every folder it is asked to, so that a report re-reads only the folders
// it names; `changed` then reports as the watcher would.
inline std::function<DesktopWatcherPort(DesktopWatcherPort::OnChange)> coveringWatcher(
    QList<QUrl>& watched, DesktopWatcherPort::OnChange& changed)
{
    return [&watched, &changed](DesktopWatcherPort::OnChange onChange) {
        changed = std::move(onChange);
        return DesktopWatcherPort {
            [&watched](const QList<QUrl>& wanted) {
                watched = wanted;
                return true;
            },
            [&watched] { return watched; },
        };
    };
}

// Folds "Fold 0", "Fold 1", ... on the home's Desktop, each holding `items` empty notes.
inline void makeFolds(const QString& home, int count, int items)
{
    for (int i = 0; i < count; ++i) {
        const QString folder = home + QStringLiteral("/Desktop/Brimcove/Fold %1").arg(i);
        QDir().mkpath(folder);
        for (int item = 0; item < items; ++item)
            QFile(folder + QStringLiteral("/note %1.txt").arg(item)).open(QIODevice::WriteOnly);
    }
}

// A temporary home with `folds` folds of `items` notes each, and the model over it with its
// desktop services inert, made but not started. With `watching`, its watcher covers every folder
// it is asked to and `changed` reports as the watcher would, so that a report re-reads only the
// folders it names.
struct ModelHome {
    QTemporaryDir root;
    std::unique_ptr<PreferencesDomain> domain;
    QList<QUrl> watched;
    DesktopWatcherPort::OnChange changed;
    std::unique_ptr<AppModel> model;

    ModelHome(int folds, int items, bool watching = false)
    {
        useHome(root.path());
        makeFolds(root.path(), folds, items);
        domain = std::make_unique<PreferencesDomain>(root.path() + QStringLiteral("/.config/brimcove/bench.json"));
        AppModel::Environment environment = RealEnvironment::make();
        environment.preferences = domain.get();
        DesktopServices services = inert();
        if (watching)
            services.makeWatcher = coveringWatcher(watched, changed);
        auto made = AppModel::make(std::move(environment), std::move(services), icons(*domain), widgets(*domain));
        if (!made)
            std::abort();
        model = std::move(*made);
    }
};

} // namespace BenchServices

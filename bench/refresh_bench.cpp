// One refresh of the model over 20 folds of 500 items and 3 portals of 1,000 items, against the
// floor of any listing: reading the same folders and one statx per entry.
#include "App/AppModel.h"
#include "Base/PreferencesDomain.h"
#include "BenchRatio.h"
#include "BenchServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int foldCount = 20;
constexpr int foldItems = 500;
constexpr int portalCount = 3;
constexpr int portalItems = 1000;

void makeFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    static const char* const kinds[] = { "png", "pdf", "txt", "mp3", "zip", "tar.gz", "c", "mkv", "qqzzx", "desktop" };
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < count; ++i) {
        const QByteArray name = base + "Item " + QByteArray::number(i) + '.' + kinds[i % std::size(kinds)];
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

struct Fixture {
    QTemporaryDir root;
    QStringList folders;
    std::unique_ptr<PreferencesDomain> domain;
    std::unique_ptr<AppModel> model;
    QList<QUrl> watched;

    Fixture()
    {
        const QString home = root.path();
        for (const char* folder : { "/.config", "/.local/share", "/.cache", "/Desktop" })
            QDir().mkpath(home + QLatin1String(folder));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));

        domain = std::make_unique<PreferencesDomain>(home + QStringLiteral("/.config/brimcove/bench.json"));
        AppModel::Environment environment = AppModel::Environment::live();
        environment.preferences = domain.get();
        DesktopServices services = BenchServices::inert();
        services.makeWatcher = [this](DesktopWatcherPort::OnChange) {
            return DesktopWatcherPort {
                [this](const QList<QUrl>& wanted) {
                    watched = wanted;
                    return true;
                },
                [this] { return watched; },
            };
        };
        for (int i = 0; i < foldCount; ++i) {
            folders.append(home + QStringLiteral("/Desktop/Brimcove/Fold %1").arg(i));
            makeFiles(folders.last(), foldItems);
        }
        model = std::move(*AppModel::make(std::move(environment), std::move(services), BenchServices::icons(*domain),
            BenchServices::widgets(*domain)));
        model->start();
        for (int i = 0; i < portalCount; ++i) {
            folders.append(home + QStringLiteral("/Portal %1").arg(i));
            makeFiles(folders.last(), portalItems);
            if (!model->addPortal(QUrl::fromLocalFile(folders.last())))
                std::abort();
        }
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void refresh(benchmark::State& state)
{
    AppModel& model = *fixture().model;
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.items());
    }
    if (model.folds().size() != foldCount + portalCount)
        state.SkipWithError("the model did not list every fold and portal");
}

void listAndStat(benchmark::State& state)
{
    for (auto _ : state)
        for (const QString& folder : fixture().folders)
            if (listAndStatFolder(QFile::encodeName(folder)) < 0)
                state.SkipWithError("a folder could not be listed");
}

BENCHMARK(refresh)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(listAndStat)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fixture();
    const auto ratio = ratioOf(runBenchmarks(argc, argv), "refresh", "listAndStat");
    if (!ratio)
        return 1;
    std::printf(
        "refresh folds=%dx%d portals=%dx%d ratio=%.2f\n", foldCount, foldItems, portalCount, portalItems, *ratio);
    return 0;
}

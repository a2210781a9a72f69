// One automatic pass over a Desktop of 2,000 files, none of which may move (all were there when
// automatic tidying was switched on), against the floor of any pass: reading the Desktop and
// one statx per name.
#include "App/AppModel.h"
#include "App/SettingsStore.h"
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

constexpr int fileCount = 2000;

struct Fixture {
    // Members are destroyed in reverse order: the model goes before the domain whose pointer its
    // environment was given, and the folder with the files goes last.
    QTemporaryDir root;
    QString desktop;
    std::unique_ptr<PreferencesDomain> domain;
    std::unique_ptr<AppModel> model;
    DesktopWatcherPort::OnChange changed;

    Fixture()
    {
        const QString home = root.path();
        BenchServices::useHome(home);
        desktop = home + QStringLiteral("/Desktop");

        static const char* const kinds[] = { "png", "pdf", "txt", "mp3", "zip", "tar.gz", "c", "mkv", "qqzzx" };
        const QByteArray base = QFile::encodeName(desktop) + '/';
        for (int i = 0; i < fileCount; ++i) {
            // The kinds take turns, so files 0 and 9 are both png. The event in automaticPass
            // names "File 0.png", which exists only while png stays first in the list.
            const QByteArray name = base + "File " + QByteArray::number(i) + '.' + kinds[i % std::size(kinds)];
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }

        domain = std::make_unique<PreferencesDomain>(home + QStringLiteral("/.config/brimcove/bench.json"));
        AppModel::Environment environment = RealEnvironment::make();
        environment.preferences = domain.get();
        DesktopServices services = BenchServices::inert();
        // Keeps the model's handler, so that a benchmark can report a change by calling it. The
        // lambda holds this fixture's address, so the fixture must stay where it was built.
        services.makeWatcher = [this](DesktopWatcherPort::OnChange onChange) {
            changed = std::move(onChange);
            return DesktopWatcherPort { [](const QList<QUrl>&) { return true; }, [] { return QList<QUrl>(); } };
        };
        model = std::move(*AppModel::make(std::move(environment), std::move(services), BenchServices::icons(*domain),
            BenchServices::widgets(*domain)));
        model->start();
        // Must follow the making of the files: one made later would not count as already there and
        // could be moved.
        model->setContinuousTidy(true);
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// One batch of events directly on the Desktop: the refresh it causes and the pass.
void automaticPass(benchmark::State& state)
{
    Fixture& f = fixture();
    const QStringList event { f.desktop + QStringLiteral("/File 0.png") };
    for (auto _ : state)
        f.changed(event, false);
    // count() includes "." and "..", so 2,000 files give 2,002 entries. A run marked with an error
    // is not recorded by runBenchmarks, so ratioOf finds no time for it and the program ends with
    // 1.
    if (!f.model->settings().continuousTidy() || QDir(f.desktop).count() != uint(fileCount + 2))
        state.SkipWithError("automatic tidying switched off or moved a file");
}

void listAndStat(benchmark::State& state)
{
    const QByteArray desktop = QFile::encodeName(fixture().desktop);
    for (auto _ : state)
        if (listAndStatFolder(desktop) < 0)
            state.SkipWithError("the Desktop could not be listed");
}

BENCHMARK(automaticPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(listAndStat)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fixture();
    // Times are recorded under the plain function names, so these strings must match the functions
    // given to BENCHMARK. A command-line filter that leaves one out gives no ratio.
    const auto ratio = ratioOf(runBenchmarks(argc, argv), "automaticPass", "listAndStat");
    if (!ratio)
        return 1;
    std::printf("autopass N=%d ratio=%.2f\n", fileCount, *ratio);
    return 0;
}

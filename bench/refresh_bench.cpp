// One refresh of the model over 20 folds of 500 items and 3 portals of 1,000 items, against the
// floor of any listing: reading the same folders and one statx per entry. Then the refresh one
// new Desktop file makes with 50,000 items in 50 folds, against the same with the folds empty.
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

// Creates the folder even when count is 0, which is how the empty folds come to exist on disk. The
// files have no content, since listing and statx do not read any.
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

// These make up the 50 x 1,000 = 50,000 items of the single-change comparison; the full refresh
// uses the smaller counts above.
constexpr int changeFolds = 50;
constexpr int changeItems = 1000;

// A complete model over its own temporary home. The environment holds a plain pointer to the
// domain, so domain is declared before model and is therefore destroyed after it. root comes first
// and outlives both.
struct Fixture {
    QTemporaryDir root;
    QStringList folders;
    std::unique_ptr<PreferencesDomain> domain;
    std::unique_ptr<AppModel> model;
    QList<QUrl> watched;
    // Set up through the watcher factory and then called by desktopChange, which lets the
    // benchmark report a change itself instead of waiting for the system to notice one.
    DesktopWatcherPort::OnChange changed;

    Fixture(int folds, int items, int portals)
    {
        const QString home = root.path();
        BenchServices::useHome(home);

        domain = std::make_unique<PreferencesDomain>(home + QStringLiteral("/.config/brimcove/bench.json"));
        AppModel::Environment environment = RealEnvironment::make();
        environment.preferences = domain.get();
        DesktopServices services = BenchServices::inert();
        services.makeWatcher = BenchServices::coveringWatcher(watched, changed);
        // The folds are on disk before the model starts, while the portals are added to the
        // started model. Each folder also goes into folders, so that listAndStat reads the same
        // set.
        for (int i = 0; i < folds; ++i) {
            folders.append(home + QStringLiteral("/Desktop/Brimcove/Fold %1").arg(i));
            makeFiles(folders.last(), items);
        }
        model = std::move(*AppModel::make(std::move(environment), std::move(services), BenchServices::icons(*domain),
            BenchServices::widgets(*domain)));
        model->start();
        for (int i = 0; i < portals; ++i) {
            folders.append(home + QStringLiteral("/Portal %1").arg(i));
            makeFiles(folders.last(), portalItems);
            // A missing portal would leave the model with less to list than the floor reads, so
            // there is no point in going on.
            if (!model->addPortal(QUrl::fromLocalFile(folders.last())))
                std::abort();
        }
    }
};

Fixture& fixture()
{
    static Fixture instance(foldCount, foldItems, portalCount);
    return instance;
}

// One file appears on or leaves the Desktop and the watcher reports it.
void desktopChange(benchmark::State& state, Fixture& fixture)
{
    // Resolves symbolic links in the temporary path, so the file is reported under its real
    // location. canonicalPath() gives an empty string for a folder that does not exist; the
    // constructor has already created the Desktop along with the folds.
    const QString desktop = QDir(fixture.root.path() + QStringLiteral("/Desktop")).canonicalPath();
    const QString file = desktop + QStringLiteral("/New Document.txt");
    // Read from disk and not assumed, because the library may call this function several times on
    // the same static fixture. A call with three iterations creates, removes and creates the file,
    // so the next call has to begin with a removal.
    bool present = QFile::exists(file);
    for (auto _ : state) {
        if (present)
            QFile::remove(file);
        else
            QFile(file).open(QIODevice::WriteOnly);
        present = !present;
        // The change is handed to the model directly on this thread, and the next line then asks
        // for its items.
        fixture.changed({ file }, false);
        benchmark::DoNotOptimize(fixture.model->items());
    }
    // Checked once after the loop, outside the measured time. A model that had lost folds would
    // have less work and a better figure than it deserves.
    if (fixture.model->folds().size() != changeFolds)
        state.SkipWithError("the model did not list every fold");
}

void changeWithFullFolds(benchmark::State& state)
{
    // Static, so that the 50,000 files are made on the first call only, and before the measured
    // loop starts.
    static Fixture full(changeFolds, changeItems, 0);
    desktopChange(state, full);
}

void changeWithEmptyFolds(benchmark::State& state)
{
    // Has the same 50 folds with no items in them. Whatever this run costs is the price of the
    // change itself, so the ratio shows how far that cost grows with the contents of untouched
    // folds.
    static Fixture empty(changeFolds, 0, 0);
    desktopChange(state, empty);
}

void refresh(benchmark::State& state)
{
    AppModel& model = *fixture().model;
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.items());
    }
    // Portals are listed among the folds, so 20 folds and 3 portals must give 23.
    if (model.folds().size() != foldCount + portalCount)
        state.SkipWithError("the model did not list every fold and portal");
}

// Reads the 23 folders that the model lists: 20 x 500 + 3 x 1,000 = 13,000 files in each
// iteration.
void listAndStat(benchmark::State& state)
{
    for (auto _ : state)
        for (const QString& folder : fixture().folders)
            if (listAndStatFolder(QFile::encodeName(folder)) < 0)
                state.SkipWithError("a folder could not be listed");
}

BENCHMARK(refresh)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(listAndStat)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(changeWithFullFolds)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(changeWithEmptyFolds)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Builds the refresh fixture before any timing. The two change fixtures are built later, on
    // the first call of their own benchmarks.
    fixture();
    const auto seconds = runBenchmarks(argc, argv);
    const auto ratio = ratioOf(seconds, "refresh", "listAndStat");
    const auto change = ratioOf(seconds, "changeWithFullFolds", "changeWithEmptyFolds");
    // Both ratios are needed. A run that leaves out one of the four benchmarks prints no figures
    // and ends with status 1.
    if (!ratio || !change)
        return 1;
    std::printf(
        "refresh folds=%dx%d portals=%dx%d ratio=%.2f\n", foldCount, foldItems, portalCount, portalItems, *ratio);
    std::printf("refresh change folds=%dx%d ratio=%.2f\n", changeFolds, changeItems, *change);
    return 0;
}

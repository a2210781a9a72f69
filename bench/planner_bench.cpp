// Planning a large Desktop against the floor of any planner: listing it and one statx per name.
#include "BenchRatio.h"
#include "Tidy/TidyPlanner.h"

#include <QCoreApplication>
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

// One shared tree of this many files serves both benchmarks, so their times describe the same
// names and can be divided.
constexpr int fileCount = 10'000;

struct Fixture {
    QTemporaryDir root;
    BrimcovePaths paths;
    TidyRules rules;

    // Builds the tree on disk once. mkdir creates a single level, so Desktop has to exist before
    // the Brimcove folder inside it.
    Fixture()
    {
        const QString desktop = root.path() + QStringLiteral("/Desktop");
        const QByteArray desktopPath = QFile::encodeName(desktop);
        ::mkdir(desktopPath.constData(), 0755);
        ::mkdir((desktopPath + "/Brimcove").constData(), 0755);
        static const char* const kinds[]
            = { "png", "pdf", "txt", "mp3", "zip", "tar.gz", "c", "mkv", "qqzzx", "desktop" };
        for (int i = 0; i < fileCount; ++i) {
            // Every 17th name starts with "Invoice ", which the custom rule below matches, while
            // the extension cycles through the ten kinds. For i = 34 both 34 % 17 == 0 and 34 % 10
            // == 4 hold, giving "Invoice 34.zip"; for i = 35 the name is "File 35.tar.gz".
            const QByteArray stem = (i % 17 == 0) ? QByteArray("Invoice ") : QByteArray("File ");
            const QByteArray name = stem + QByteArray::number(i) + '.' + kinds[i % std::size(kinds)];
            const int fd = ::open((desktopPath + '/' + name).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        paths = { QUrl::fromLocalFile(desktop), QUrl::fromLocalFile(root.path() + QStringLiteral("/data")) };
        rules = TidyRules::standard();
        // Added on top of the standard rules, so planning also has a name condition to test.
        rules.custom.append({ QUuid::createUuid(), true, CustomRule::Condition::nameContains, QStringLiteral("invoice"),
            QStringLiteral("Invoices") });
    }
};

// Built on the first call and kept until the program exits.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void planDesktop(benchmark::State& state)
{
    const TidyPlanner planner { fixture().paths };
    // Taken once, so that each iteration plans against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        auto moves = planner.plan(fixture().rules, std::nullopt, now, [](const QUrl&) { return true; });
        // An empty plan would be quick to make and would give a flattering ratio, so it counts as
        // an error.
        if (!moves || moves->isEmpty())
            state.SkipWithError("the plan failed or was empty");
        benchmark::DoNotOptimize(moves);
    }
}

void listAndStat(benchmark::State& state)
{
    // Encoded before the loop, which leaves only the listing itself in the measured time.
    const QByteArray desktop = QFile::encodeName(fixture().paths.desktop.toLocalFile());
    for (auto _ : state)
        if (listAndStatFolder(desktop, STATX_BASIC_STATS | STATX_BTIME) < 0)
            state.SkipWithError("the Desktop could not be listed");
}

BENCHMARK(planDesktop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(listAndStat)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Creates the 10,000 files now, so that neither benchmark pays for them.
    fixture();
    const auto ratio = ratioOf(runBenchmarks(argc, argv), "planDesktop", "listAndStat");
    if (!ratio)
        return 1;
    std::printf("plan N=%d ratio=%.2f\n", fileCount, *ratio);
    return 0;
}

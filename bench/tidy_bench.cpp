// Executing and undoing a batch of 10,000 moves, against the least any journalled mover
// must do: one statx and one exclusive rename per file, plus two synced writes of a
// journal of the batch's size. Prints the two ratios as its last lines.

#include "Tidy/FileMover.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int moveCount = 10000;

// One temporary tree for a benchmark run. The initializers build on each other, so dir must stay
// first and desktop must come before fold.
struct Scene {
    QTemporaryDir dir;
    QString desktop = dir.path() + QStringLiteral("/Desktop");
    QString support = dir.path() + QStringLiteral("/support");
    QString fold = desktop + QStringLiteral("/Brimcove/F");

    // Each mover keeps its journal under support, which is where journalSize() looks. The last
    // function accepts only regular files; a folder, or an item whose information cannot be read,
    // yields false.
    FileMover mover() const
    {
        return { { QUrl::fromLocalFile(desktop), QUrl::fromLocalFile(support) },
            { QUrl::fromLocalFile(support + QStringLiteral("/journal.json")) }, FileOps::exclusiveRename,
            [](const QUrl& item) {
                const auto status = FileOps::info(item);
                return status && S_ISREG(status->st_mode);
            } };
    }

    QString name(int i) const { return QStringLiteral("file %1.txt").arg(i); }

    // Resets the scene. The previous batch's files lie in the fold and its journal in support, so
    // both trees go first; leftover files would block the exclusive renames. mkpath(fold) creates
    // the Desktop on the way, and support stays absent.
    void fill() const
    {
        QDir(desktop).removeRecursively();
        QDir(support).removeRecursively();
        QDir().mkpath(fold);
        for (int i = 0; i < moveCount; ++i) {
            QFile file(desktop + QLatin1Char('/') + name(i));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
        }
    }

    // Pairs each file that fill() makes with the same name inside the fold, so the plan matches
    // the disk only after fill() has run.
    QList<PlannedMove> plan() const
    {
        QList<PlannedMove> moves;
        for (int i = 0; i < moveCount; ++i)
            moves.append({ QUrl::fromLocalFile(desktop + QLatin1Char('/') + name(i)),
                QUrl::fromLocalFile(fold + QLatin1Char('/') + name(i)), QStringLiteral("F") });
        return moves;
    }

    qint64 journalSize() const { return QFile(support + QStringLiteral("/journal.json")).size(); }
};

// Passed from execute to bareLoop. It is 0 until execute has finished once, and the floor would
// then write empty journals.
qint64 journalBytes = 0;

// fdatasync returns once the content, and the size needed to read it back, has reached the device.
// Without it the write would cost little more than a copy into the page cache. A short write
// counts as a failure.
void syncedWrite(const QByteArray& path, const std::string& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0)
        std::abort();
    ::close(fd);
}

void bareLoop(benchmark::State& state)
{
    Scene scene;
    // Only the length matters for the cost, so the content is filler.
    const std::string journal(static_cast<size_t>(journalBytes), 'x');
    // Lies beside Desktop and support, not inside them, so fill() does not remove it between
    // iterations.
    const QByteArray journalPath = QFile::encodeName(scene.dir.path() + QStringLiteral("/journal"));
    for (auto _ : state) {
        // Making 10,000 files and encoding their paths is preparation, so the clock stands still
        // until only system calls are left to do.
        state.PauseTiming();
        scene.fill();
        std::vector<std::pair<QByteArray, QByteArray>> paths;
        for (int i = 0; i < moveCount; ++i)
            paths.emplace_back(QFile::encodeName(scene.desktop + QLatin1Char('/') + scene.name(i)),
                QFile::encodeName(scene.fold + QLatin1Char('/') + scene.name(i)));
        state.ResumeTiming();
        // One write before the first rename and one after the last make up the two synced writes
        // of the floor.
        syncedWrite(journalPath, journal);
        for (const auto& [from, to] : paths) {
            struct statx status {
            };
            // The paths are absolute, so AT_FDCWD has no influence. RENAME_NOREPLACE makes the
            // rename fail when the target exists instead of overwriting it, which is the exclusive
            // behaviour being compared.
            if (::statx(AT_FDCWD, from.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &status) != 0
                || ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
                std::abort();
        }
        syncedWrite(journalPath, journal);
    }
}

void execute(benchmark::State& state)
{
    Scene scene;
    const FileMover mover = scene.mover();
    for (auto _ : state) {
        state.PauseTiming();
        scene.fill();
        const auto plan = scene.plan();
        state.ResumeTiming();
        const auto report = mover.execute(plan);
        // A batch that moved fewer files would be timed as if it were complete, so it ends the
        // program.
        if (!report || report->moved.size() != moveCount)
            std::abort();
    }
    // Has to be read before scene goes out of scope, because the temporary directory and the
    // journal in it are deleted then. With several repetitions the last one's size remains.
    journalBytes = scene.journalSize();
}

void undo(benchmark::State& state)
{
    Scene scene;
    const FileMover mover = scene.mover();
    for (auto _ : state) {
        state.PauseTiming();
        scene.fill();
        // undoLast() is given no plan, so a batch must have been executed on this scene first.
        // That execution happens while the clock is stopped, and only the way back is measured.
        if (!mover.execute(scene.plan()))
            std::abort();
        state.ResumeTiming();
        const auto report = mover.undoLast();
        if (!report || report->moved.size() != moveCount)
            std::abort();
    }
}

// Keeps each run's time so that the ratios can be printed after the usual table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // With repetitions the library also reports aggregates such as mean and median; only the
    // median is kept. function_name is the registered name without suffixes, so "execute" can be
    // looked up as it stands. The base class is still called, as it prints the table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Holds times in the unit the benchmarks were registered with. All three use the same one, so
    // it cancels out in the ratios.
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    // execute runs first: the bare loop writes a journal of the size it produced.
    // Medians of several single runs: the disk and other processes make single runs noisy.
    using Function = void (*)(benchmark::State&);
    // Each repetition is a single batch on a new scene, and the median is the fifth of nine times.
    // Real time is used because waiting for the disk in fdatasync does not count as processor
    // time.
    for (const auto& [name, function] : { std::pair<const char*, Function> { "execute", execute },
             std::pair<const char*, Function> { "undo", undo }, std::pair<const char*, Function> { "bare", bareLoop } })
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(1)
            ->Repetitions(9)
            ->ReportAggregatesOnly()
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto time = [&](const char* name) { return reporter.seconds[name]; };
    // Looking up a name that was not run inserts 0. A filter that leaves out "bare" thus ends here
    // with status 1 instead of dividing by zero.
    const double bare = time("bare");
    if (bare <= 0)
        return 1;
    std::printf("journal bytes=%lld\n", static_cast<long long>(journalBytes));
    std::printf("execute P=%d ratio=%.2f\n", moveCount, time("execute") / bare);
    std::printf("undo P=%d ratio=%.2f\n", moveCount, time("undo") / bare);
    return 0;
}

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

// Widgets draw offscreen unless the benchmark is started with another platform on purpose.
inline void drawWidgetsOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs every registered benchmark and returns each one's time per iteration in seconds, so that
// a ratio comes from this very run. With --benchmark_repetitions that is the median over the
// repetitions, as the "median" line shows it; the other statistics are no times to compare.
inline std::map<std::string, double> runBenchmarks(int& argc, char** argv)
{
    class RecordingReporter : public benchmark::ConsoleReporter
    {
    public:
        std::map<std::string, std::vector<double>> repetitions;
        std::map<std::string, double> medians;

        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& run : runs) {
                if (run.error_occurred || run.iterations <= 0)
                    continue;
                const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                const std::string& name = run.run_name.function_name;
                if (run.run_type == Run::RT_Iteration)
                    repetitions[name].push_back(seconds);
                else if (run.aggregate_name == "median")
                    medians[name] = seconds;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    };
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::map<std::string, double> seconds = reporter.medians;
    for (auto& [name, times] : reporter.repetitions) {
        if (seconds.contains(name))
            continue;
        std::ranges::sort(times);
        const size_t middle = times.size() / 2;
        seconds[name] = times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
    return seconds;
}

// The time of `measured` over the time of `floor`, both from one run of runBenchmarks; none
// when either did not run.
inline std::optional<double> ratioOf(
    const std::map<std::string, double>& seconds, const std::string& measured, const std::string& floor)
{
    const auto top = seconds.find(measured);
    const auto bottom = seconds.find(floor);
    if (top == seconds.end() || bottom == seconds.end() || top->second <= 0 || bottom->second <= 0)
        return std::nullopt;
    return top->second / bottom->second;
}

// The floor the ratios are measured against: a bare readdir of a folder plus one statx per
// entry. Returns how many entries are regular files, or -1 when the folder cannot be opened.
inline long listAndStatFolder(const QByteArray& folder, unsigned mask = STATX_BASIC_STATS)
{
    DIR* directory = ::opendir(folder.constData());
    if (!directory)
        return -1;
    long regular = 0;
    while (const dirent* entry = ::readdir(directory)) {
        struct statx status {
        };
        if (::statx(::dirfd(directory), entry->d_name, AT_SYMLINK_NOFOLLOW, mask, &status) == 0
            && S_ISREG(status.stx_mode))
            ++regular;
    }
    ::closedir(directory);
    return regular;
}

#include "Support/TempHome.h"
#include "Tidy/MoveJournal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

using Counts = std::map<std::string, long>;

// Every system call of one planned and executed tidy of the Desktop, counted by strace.
Counts tidyCalls(const QString& desktop, const QString& support, const QString& log)
{
    QProcess strace;
    // LeakSanitizer cannot run under a tracer; the sanitizer build checks leaks everywhere else.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    strace.setProcessEnvironment(environment);
    strace.start(QStringLiteral("strace"),
        { QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-c"), QStringLiteral("-o"), log,
            QStringLiteral(TIDY_WHOLE_HELPER), desktop, support });
    if (!strace.waitForFinished(60000) || strace.exitCode() != 0)
        return {};
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Counts counts;
    // "% time  seconds  usecs/call  calls  [errors]  syscall"
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool number = false;
        const long calls = fields.size() >= 5 ? fields[3].toLong(&number) : 0;
        if (number && fields.last() != "total")
            counts[fields.last().toStdString()] = calls;
    }
    return counts;
}

long sum(const Counts& counts, std::initializer_list<const char*> names)
{
    long total = 0;
    for (const char* name : names)
        if (const auto found = counts.find(name); found != counts.end())
            total += found->second;
    return total;
}

class TidySyscallBudgetTest : public TempHome
{
protected:
    // A Desktop of `count` files of six kinds, one for each category fold.
    void fill(int count) const
    {
        QDir(desktop()).removeRecursively();
        QDir().mkpath(desktop());
        QDir(dataHome() + QStringLiteral("/Brimcove")).removeRecursively();
        static const char* const kinds[] = { "jpg", "pdf", "mp3", "mkv", "zip", "py" };
        for (int i = 0; i < count; ++i) {
            QFile file(desktop() + QStringLiteral("/f%1.").arg(i) + QLatin1String(kinds[i % 6]));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    Counts calls(int count, const QString& name)
    {
        fill(count);
        return tidyCalls(desktop(), dataHome() + QStringLiteral("/Brimcove"), path(name));
    }
};

TEST_F(TidySyscallBudgetTest, EachFileCostsOneLookBeforeAndOneMove)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        << "strace is missing: scripts/setup installs it";
    // What a batch costs whatever its size cancels out between a small and a large tidy.
    constexpr int extra = 100;
    const Counts small = calls(6, QStringLiteral("small.log"));
    const Counts large = calls(6 + extra, QStringLiteral("large.log"));
    ASSERT_FALSE(small.empty());
    ASSERT_FALSE(large.empty());
    ASSERT_EQ(QDir(desktop()).entryList(QDir::Files).size(), 0);
    const auto perFile = [&](std::initializer_list<const char*> names) {
        return double(sum(large, names) - sum(small, names)) / extra;
    };

    // Without birth times an item's identity needs its inode generation: one open, fstat,
    // ioctl and close more per file.
    struct statx status {
    };
    ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(desktop()).constData(), 0, STATX_BTIME, &status), 0);
    const int identityReads = (status.stx_mask & STATX_BTIME) ? 0 : 1;

    // A look at each Desktop entry while planning, and one at each file before its move; a
    // fold's place and the journal's side file are confirmed once every `confirmEvery` moves.
    const double confirmations = 2.0 / MoveJournal::confirmEvery;
    EXPECT_LE(perFile({ "statx", "newfstatat", "stat", "lstat", "fstat", "access", "faccessat", "faccessat2" }),
        2 + confirmations + identityReads);
    EXPECT_LE(perFile({ "renameat2", "renameat", "rename", "link", "linkat" }), 1);
    EXPECT_LE(perFile({ "write", "writev", "pwrite64" }), 1);
    EXPECT_LE(perFile({ "openat", "open" }), identityReads);
    EXPECT_LE(perFile({ "fsync", "fdatasync", "sync_file_range" }), 0);
    // Nothing else per file, whatever it is; the allocator's calls depend on the heap alone,
    // and longer listings take a few more directory reads (the 0.1).
    Counts all = large;
    for (const auto& [name, count] : small)
        all[name] -= count;
    long total = 0;
    for (const auto& [name, count] : all)
        if (name != "brk" && name != "mmap" && name != "munmap" && name != "mremap" && name != "madvise")
            total += count;
    EXPECT_LE(double(total) / extra, 4.1 + confirmations + 4 * identityReads);
}

} // namespace

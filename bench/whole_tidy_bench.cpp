// A whole tidy of a fresh Desktop, planned and executed, against the least any journalled
// mover must do on an identical tree: one readdir, one statx and one exclusive rename per
// file, and two synced journal writes of the size our mover wrote.
#include "Tidy/FileMover.h"
#include "Tidy/TidyPlanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int fileCount = 10'000;
constexpr int rounds = 5;

// Six kinds, one for each category fold.
constexpr const char* kinds[][2] = { { "jpg", "Images" }, { "pdf", "Documents" }, { "mp3", "Audio" },
    { "mkv", "Video" }, { "zip", "Archives" }, { "py", "Code" } };

// paths is built from desktop and support, and both of those from dir, so the order of declaration
// matters.
struct Tree {
    QTemporaryDir dir;
    QString desktop = dir.path() + QStringLiteral("/Desktop");
    QString support = dir.path() + QStringLiteral("/support");
    BrimcovePaths paths { QUrl::fromLocalFile(desktop), QUrl::fromLocalFile(support) };

    // Takes the extension from the first column of kinds; the second column is the fold that
    // floorOf() moves the file into. For i = 8 the remainder is 2, giving "File 8.mp3", which goes
    // to Audio.
    static QByteArray name(int i) { return "File " + QByteArray::number(i) + '.' + kinds[i % std::size(kinds)][0]; }

    // Brings the tree back to its starting state: all files on the Desktop, an empty Brimcove
    // folder and no support folder. The same names in the same order make both contenders' trees
    // identical.
    void fill() const
    {
        QDir(desktop).removeRecursively();
        QDir(support).removeRecursively();
        QDir().mkpath(desktop + QStringLiteral("/Brimcove"));
        const QByteArray folder = QFile::encodeName(desktop) + '/';
        for (int i = 0; i < fileCount; ++i) {
            const int fd = ::open((folder + name(i)).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd < 0)
                std::abort();
            ::close(fd);
        }
    }
};

double seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Planner and mover are constructed before the clock starts; planning and execution together are
// measured.
double tidy(const Tree& tree)
{
    const TidyPlanner planner { tree.paths };
    const FileMover mover { tree.paths, { QUrl::fromLocalFile(tree.support + QStringLiteral("/journal.json")) },
        FileOps::exclusiveRename };
    const auto start = std::chrono::steady_clock::now();
    const auto moves = planner.plan(TidyRules::standard(), std::nullopt, QDateTime::currentDateTimeUtc());
    // Each of the six kinds should find a fold, so anything but one move per file means that less
    // than a whole tidy would be timed.
    if (!moves || moves->size() != fileCount)
        std::abort();
    const auto report = mover.execute(*moves);
    if (!report || report->moved.size() != fileCount)
        std::abort();
    return seconds(start);
}

// The content must reach the device before this returns, so each call costs a real flush and not
// just a copy into memory.
void syncedWrite(const QByteArray& path, const std::string& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0)
        std::abort();
    ::close(fd);
}

// Expects a freshly filled tree and the size of the journal from the tidy before it.
double floorOf(const Tree& tree, qint64 journalBytes)
{
    const QByteArray desktop = QFile::encodeName(tree.desktop);
    const QByteArray folds = desktop + "/Brimcove/";
    // fill() leaves Brimcove empty and a rename needs its target folder, so the folds are made
    // here, before the clock starts.
    for (const auto& kind : kinds)
        ::mkdir((folds + kind[1]).constData(), 0755);
    const std::string journal(static_cast<size_t>(journalBytes), 'x');
    const QByteArray journalPath = QFile::encodeName(tree.dir.path()) + "/journal";
    const auto start = std::chrono::steady_clock::now();
    syncedWrite(journalPath, journal);
    DIR* directory = ::opendir(desktop.constData());
    if (!directory)
        std::abort();
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        // Looks for the last dot. "File 2.mp3" has it at 6, leaving "mp3". "Brimcove" has none and
        // "." has it at 0, so both are skipped here; ".." leaves an empty extension, which matches
        // no kind below.
        const auto dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0)
            continue;
        const auto* kind = std::find_if(
            std::begin(kinds), std::end(kinds), [&](const auto& known) { return name.substr(dot + 1) == known[0]; });
        if (kind == std::end(kinds))
            continue;
        struct statx status {
        };
        // d_name may be overwritten by the next readdir, so each use of it stays within this
        // iteration.
        const QByteArray to = folds + (*kind)[1] + '/' + entry->d_name;
        // The source is named relative to the open directory, which spares the kernel from walking
        // the full path again for each file. An existing target makes the rename fail.
        if (::statx(::dirfd(directory), entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &status)
                != 0
            || ::renameat2(::dirfd(directory), entry->d_name, AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
            std::abort();
    }
    ::closedir(directory);
    syncedWrite(journalPath, journal);
    return seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The two alternate on identical trees so that both see the same state of disk and clock;
    // the fastest round of each counts.
    double ours = 1e9;
    double floor = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // A new temporary directory for each round, used by both contenders one after the other.
        Tree tree;
        tree.fill();
        ours = std::min(ours, tidy(tree));
        // Must be read between the tidy that writes the journal and the next fill(), which deletes
        // support.
        const qint64 journalBytes = QFile(tree.support + QStringLiteral("/journal.json")).size();
        tree.fill();
        floor = std::min(floor, floorOf(tree, journalBytes));
    }
    std::printf("tidy whole ms=%.0f floor ms=%.0f\n", ours * 1000, floor * 1000);
    std::printf("tidy whole N=%d ratio=%.2f\n", fileCount, ours / floor);
    return 0;
}

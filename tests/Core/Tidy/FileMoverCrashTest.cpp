/*
 * Checks that a batch of moves can be undone after its process is killed at a random moment, and
 * that the journal can be read as whole JSON at any time. The first test runs a helper program on
 * a filled Desktop, kills it and then undoes the batch from this process. The second reads the
 * journal in a second thread while a batch runs. Both judge the journal through parses().
 */
#include "MoverFixture.h"
#include "Tidy/FileMover.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <fcntl.h>

namespace
{

// Handed to the helper as well, so both processes work with the same number of files. A large
// batch also leaves more moments at which a kill can fall in the middle.
constexpr int fileCount = 2000;

class FileMoverCrashTest : public MoverTest
{
protected:
    QString name(int i) const { return QStringLiteral("f%1.txt").arg(i); }

    // Each file contains its own name, so two files that changed places would be noticed. Clearing
    // support() too keeps one round's leftovers out of the next.
    void fillDesktop() const
    {
        QDir(desktop()).removeRecursively();
        QDir(support()).removeRecursively();
        for (int i = 0; i < fileCount; ++i)
            desk().file(name(i), name(i).toUtf8());
    }

    QList<PlannedMove> plan() const
    {
        QList<PlannedMove> moves;
        for (int i = 0; i < fileCount; ++i)
            moves.append(planned(name(i), QStringLiteral("F")));
        return moves;
    }

    // A missing journal counts as fine; anything else must be whole JSON.
    static bool parses(const QString& path)
    {
        // Opened directly because errno tells a missing file from one that cannot be read. The
        // open descriptor also stays on the same file if another one is renamed over the path
        // meanwhile.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT;
        QFile file;
        // From here on the QFile owns the descriptor and closes it when it goes out of scope.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return false;
        const QByteArray bytes = file.readAll();
        return nlohmann::json::accept(bytes.begin(), bytes.end());
    }

    // Every file is back on the Desktop under its own name with its own contents, and
    // nothing else is left anywhere.
    void expectDesktopRestored() const
    {
        // ASSERT stops at the first wrong file instead of reporting up to 2000. It leaves only
        // this function, not the test that called it.
        for (int i = 0; i < fileCount; ++i)
            ASSERT_EQ(contents(desktop() + QLatin1Char('/') + name(i)), name(i).toUtf8());
        // The loop above found every file in its place, so an equal count means that no extra one
        // is left in a fold or under a hidden name.
        QDirIterator it(desktop(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        EXPECT_EQ(files, fileCount);
    }

    // Starts the helper on the prepared Desktop; answers once the batch is about to start.
    void start(QProcess& helper) const
    {
        helper.start(QStringLiteral(TIDY_BATCH_HELPER), { desktop(), support(), QString::number(fileCount) });
        ASSERT_TRUE(helper.waitForStarted());
        // Waits for a complete line, since readLine() could otherwise return only a part of
        // "ready".
        while (!helper.canReadLine())
            ASSERT_TRUE(helper.waitForReadyRead(30000));
        ASSERT_EQ(helper.readLine(), "ready\n");
    }
};

TEST_F(FileMoverCrashTest, UndoAfterAKillAtAnyMomentPutsEveryFileBack)
{
    // A first, whole run tells how long a batch takes, so the kills spread over all of it.
    fillDesktop();
    QProcess whole;
    start(whole);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(whole.waitForFinished(60000));
    // In microseconds, counted from "ready" just as the delays below are. The lower bound of 1000
    // keeps the range of moments from shrinking to nothing on a fast machine.
    const qint64 span = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    ASSERT_EQ(whole.readAll(), "done\n");
    ASSERT_TRUE(mover().undoLast());
    expectDesktopRestored();

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    // Reaches a tenth past the measured time, so some kills can also come at the very end or after
    // it: a span of 50000 gives delays from 0 to 55000.
    std::uniform_int_distribution<qint64> moment(0, span * 11 / 10);
    for (int round = 0; round < 20; ++round) {
        // With the seed in the message, the delays of a failed run can be drawn again.
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
        fillDesktop();
        QProcess helper;
        start(helper);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(static_cast<pid_t>(helper.processId()), SIGKILL);
        // The helper has to be gone before the journal is read, or it could still be moving files
        // during the undo.
        ASSERT_TRUE(helper.waitForFinished(60000));

        EXPECT_TRUE(parses(journalPath()));
        // This process took no part in the batch, so the undo has only what is on disk to go by.
        // It must succeed even if the kill came before the first move.
        const auto undone = mover().undoLast();
        ASSERT_TRUE(undone.has_value()) << undone.error().description().toStdString();
        EXPECT_TRUE(undone->skipped.isEmpty());
        EXPECT_TRUE(parses(journalPath()));
        expectDesktopRestored();
        EXPECT_FALSE(mover().undoable());
    }
}

TEST_F(FileMoverCrashTest, AReaderNeverSeesAHalfWrittenJournal)
{
    fillDesktop();
    std::atomic<bool> finished = false;
    int reads = 0;
    int invalid = 0;
    std::thread reader([&] {
        // The condition comes last, so the journal is read at least once even if the batch ends
        // before this thread gets going.
        do {
            ++reads;
            if (!parses(journalPath()))
                ++invalid;
        } while (!finished);
    });
    const auto report = mover().execute(plan());
    // Set before the join, which would otherwise wait forever, and joined before the first ASSERT,
    // because leaving the test with a running std::thread ends the program. The plain counters may
    // be read only after the join.
    finished = true;
    reader.join();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->moved.size(), fileCount);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(invalid, 0);
}

} // namespace

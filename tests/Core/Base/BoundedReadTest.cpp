/*
 * Checks that a bounded read returns a file whole or fails with an error number, and never cuts it
 * short. The tests build files, links, a pipe and folders in a temporary home, and also read from
 * /proc, where reported sizes say nothing. The last one measures memory use in a child process, so
 * that its address space limit does not touch the test program.
 */
#include "Base/BoundedRead.h"

#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class BoundedReadTest : public TempHome
{
protected:
    QByteArray at(const QString& name) const { return QFile::encodeName(path(name)); }
};

TEST_F(BoundedReadTest, ReadsARegularFileWithinTheLimit)
{
    TreeBuilder(root()).file("a", "hello");
    EXPECT_EQ(BoundedRead::read(at("a"), 5).value(), "hello");
    // The limit is inclusive: the five bytes pass with 5 and are refused with 4.
    EXPECT_EQ(BoundedRead::read(at("a"), 4).error().code, EFBIG);
}

TEST_F(BoundedReadTest, RefusesWhatIsNotAPlainFile)
{
    TreeBuilder(root()).file("target", "secret").symlink("link", path("target")).folder("dir");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", at("zero").constData()), 0);

    EXPECT_EQ(BoundedRead::read(at("link"), 100).error().code, ELOOP);
    EXPECT_EQ(BoundedRead::read(at("link"), 100, BoundedRead::Links::follow).value(), "secret");
    EXPECT_EQ(BoundedRead::read(at("fifo"), 100).error().code, EINVAL);
    // The link leads to a device that never ends; it must be refused for its kind, before the
    // limit plays a part.
    EXPECT_EQ(BoundedRead::read(at("zero"), 100, BoundedRead::Links::follow).error().code, EINVAL);
    EXPECT_EQ(BoundedRead::read(at("dir"), 100).error().code, EINVAL);
    EXPECT_EQ(BoundedRead::read(at("missing"), 100).error().code, ENOENT);
}

TEST_F(BoundedReadTest, AFileLargerThanItsReportedSizeIsReadWholeUpToTheLimit)
{
    // The kernel's own files report a size of 0 and hold more.
    const auto status = BoundedRead::read("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->contains("VmSize:"));
    // A check of the reported size alone would let this pass, as 0 is below 10; the bytes read
    // must be counted.
    EXPECT_EQ(BoundedRead::read("/proc/self/status", 10).error().code, EFBIG);
}

TEST_F(BoundedReadTest, ASmallFileCostsLittleMemoryWhateverTheLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit would leave";
#else
    TreeBuilder(root()).file("small", "hello");
    const QByteArray small = at("small");
    // A child process with room for 256 MiB more reads with a 1 GiB limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so the fixture's cleanup and the test runner do not run
    // twice. It ends with 0 for the right bytes, 1 for a wrong result, 2 for an exception and 3
    // when the limit could not be set.
    if (child == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        // The first number in statm is the address space in pages. With 50000 pages of 4096 bytes
        // the limit is 204800000 + 268435456 = 473235456 bytes, so reserving the full 1 GiB up
        // front would fail.
        const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit limit { room, room };
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        try {
            const auto bytes = BoundedRead::read(small, qint64(1) << 30);
            ::_exit(bytes && *bytes == "hello" ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so a death by signal is reported
    // first.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

} // namespace

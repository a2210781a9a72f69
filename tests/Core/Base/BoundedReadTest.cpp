#include "Base/BoundedRead.h"

#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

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
    EXPECT_EQ(BoundedRead::read(at("a"), 4).error().code, EFBIG);
}

TEST_F(BoundedReadTest, RefusesWhatIsNotAPlainFile)
{
    TreeBuilder(root()).file("target", "secret").symlink("link", path("target")).folder("dir");
    ASSERT_EQ(::mkfifo(at("fifo").constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", at("zero").constData()), 0);

    EXPECT_EQ(BoundedRead::read(at("link"), 100).error().code, ELOOP);
    EXPECT_EQ(BoundedRead::read(at("link"), 100, BoundedRead::Links::follow).value(), "secret");
    EXPECT_EQ(BoundedRead::read(at("fifo"), 100).error().code, EINVAL);
    EXPECT_EQ(BoundedRead::read(at("zero"), 100, BoundedRead::Links::follow).error().code, EINVAL);
    EXPECT_EQ(BoundedRead::read(at("dir"), 100).error().code, EINVAL);
    EXPECT_EQ(BoundedRead::read(at("missing"), 100).error().code, ENOENT);
}

} // namespace

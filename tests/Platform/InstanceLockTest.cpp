/*
 * Pins down who gets the instance lock and where its file lies: in the runtime folder if one is
 * named, otherwise in the data folder. A lock lasts as long as its object, so tests end one by
 * destroying it.
 */
#include "Platform/InstanceLock.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QFileInfo>

#include <memory>

namespace
{

using State = InstanceLock::State;

class InstanceLockTest : public TempHome
{
};

TEST_F(InstanceLockTest, ASecondCopyFindsTheFirstUntilItEnds)
{
    const QString runtime = path(QStringLiteral("run"));
    const QString data = path(QStringLiteral("data/Brimcove"));
    // The dot creates the runtime folder itself.
    TreeBuilder(runtime).folder(QStringLiteral("."));
    auto first = std::make_unique<InstanceLock>(runtime, data);
    EXPECT_EQ(first->state(), State::held);
    // A temporary that ends with the statement. It is refused although both locks belong to the
    // same process.
    EXPECT_EQ(InstanceLock(runtime, data).state(), State::heldElsewhere);
    EXPECT_FALSE(QFileInfo::exists(data)) << "the runtime folder is used while there is one";
    first.reset();
    EXPECT_EQ(InstanceLock(runtime, data).state(), State::held);
}

TEST_F(InstanceLockTest, WithoutARuntimeFolderTheLockLiesInTheDataFolder)
{
    // A console login: no runtime folder, and no data folder yet either.
    const QString data = path(QStringLiteral("share/Brimcove"));
    auto first = std::make_unique<InstanceLock>(QString(), data);
    EXPECT_EQ(first->state(), State::held);
    // The missing folders on the way were created along with the file.
    EXPECT_TRUE(QFileInfo(data + "/global.vantro.brimcove.lock").isFile());
    EXPECT_EQ(InstanceLock(QString(), data).state(), State::heldElsewhere);
    first.reset();
    EXPECT_EQ(InstanceLock(QString(), data).state(), State::held);
}

TEST_F(InstanceLockTest, NoUsableFolderStopsNothing)
{
    TreeBuilder(root()).file(QStringLiteral("plain"));
    TreeBuilder(root()).folder(QStringLiteral("linked"));
    TreeBuilder(root()).symlink(QStringLiteral("linked/global.vantro.brimcove.lock"), root() + "/plain");
    // The data folder steps in only for an empty runtime path. A named runtime folder that is
    // missing, is a plain file or holds a symbolic link under the lock's name gives unavailable,
    // even with a data path that would do. The last two cases show the same for the data folder
    // itself.
    const struct {
        QString runtime;
        QString data;
    } cases[] = {
        { QString(), QString() },
        { path(QStringLiteral("missing")), path(QStringLiteral("data")) },
        { path(QStringLiteral("plain")), path(QStringLiteral("data")) },
        { path(QStringLiteral("linked")), path(QStringLiteral("data")) },
        { QString(), path(QStringLiteral("plain/Brimcove")) },
        { QString(), path(QStringLiteral("linked")) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceLock(c.runtime, c.data).state(), State::unavailable)
            << c.runtime.toStdString() << " " << c.data.toStdString();
}

} // namespace

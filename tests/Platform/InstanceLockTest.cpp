#include "Platform/InstanceLock.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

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
    TreeBuilder(runtime).folder(QStringLiteral("."));
    auto first = std::make_unique<InstanceLock>(runtime);
    EXPECT_EQ(first->state(), State::held);
    EXPECT_EQ(InstanceLock(runtime).state(), State::heldElsewhere);
    first.reset();
    EXPECT_EQ(InstanceLock(runtime).state(), State::held);
}

TEST_F(InstanceLockTest, NoUsableRuntimeFolderStopsNothing)
{
    TreeBuilder(root()).file(QStringLiteral("plain"));
    TreeBuilder(root()).folder(QStringLiteral("linked"));
    TreeBuilder(root()).symlink(QStringLiteral("linked/global.vantro.brimcove.lock"), root() + "/plain");
    for (const QString& folder :
        { QString(), path(QStringLiteral("missing")), path(QStringLiteral("plain")), path(QStringLiteral("linked")) })
        EXPECT_EQ(InstanceLock(folder).state(), State::unavailable) << folder.toStdString();
}

} // namespace

#include "UI/Panels/PanelsFixture.h"

#include "App/SettingsStore.h"
#include "Services/DesktopWatcher.h"
#include "UI/FoldView/FoldBrowser.h"
#include "UI/FoldView/FoldView.h"
#include "UI/Panels/FoldPanel.h"

#include <QApplication>
#include <QFileInfo>

#include <chrono>

namespace
{

using namespace std::chrono_literals;

// The real model, its panels and the real file watcher on the test's clock: what one change on
// disk costs, in refreshes of the model and in panels listing their items again.
class PanelChangesTest : public PanelsFixture
{
protected:
    void SetUp() override
    {
        // A minute behind: files the test makes count as added after automatic tidying began.
        clock = FakeScheduler(QDateTime::currentDateTimeUtc().addSecs(-60));
        makeWatcher = [this](DesktopWatcherPort::OnChange onChange) {
            auto service = std::make_shared<DesktopWatcher>(std::move(onChange), clock.scheduler());
            return DesktopWatcherPort { [service](const QList<QUrl>& folders) { return service->watch(folders); },
                [service] { return service->watched(); } };
        };
        PanelsFixture::SetUp();
        tree().folder(QStringLiteral("Desktop/Brimcove/Documents"));
        model->refresh();
        model->onChange = [this] {
            ++refreshes;
            controller->sync();
        };
        deliver();
    }

    // The watcher hands over what it saw: its batch waits half a second.
    void deliver()
    {
        settle();
        clock.advance(500ms);
        settle();
    }

    // How often each panel has listed its items so far.
    QMap<QString, int> listings() const
    {
        QMap<QString, int> counts;
        for (const QString& id : { QStringLiteral("Documents"), QStringLiteral("Notes"), QStringLiteral("Work") })
            counts.insert(id, panel(id) ? panel(id)->findChild<FoldBrowser*>()->listings() : -1);
        return counts;
    }

    // The panels that listed their items again since `before`.
    QStringList relisted(const QMap<QString, int>& before) const
    {
        QStringList ids;
        const QMap<QString, int> now = listings();
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            for (int i = before.value(it.key()); i < it.value(); ++i)
                ids << it.key();
        return ids;
    }

    int refreshes = 0;
};

// The watcher's batch reads the Desktop, the tidy's moves read the two folders they touched, and
// the watcher's report of those very moves reads nothing again; only the fold that received the
// file lists its items again, once.
TEST_F(PanelChangesTest, AFileLandingOnTheDesktopIsReadTwiceAndListedByItsFoldAlone)
{
    model->setContinuousTidy(true);
    const QMap<QString, int> before = listings();
    refreshes = 0;

    TreeBuilder(desktop()).file(QStringLiteral("report.pdf"), "final");
    deliver(); // seen for the first time: the pass waits for it to settle
    EXPECT_EQ(refreshes, 1);
    clock.advance(10500ms); // the recheck moves it
    ASSERT_TRUE(QFileInfo::exists(foldPath(QStringLiteral("Documents/report.pdf"))));
    EXPECT_EQ(refreshes, 2);
    deliver(); // the watcher reports the move
    EXPECT_EQ(refreshes, 2) << "the tidy's own moves were read again";
    EXPECT_EQ(relisted(before), QStringList { QStringLiteral("Documents") });
    EXPECT_EQ(model->items().value(QStringLiteral("Documents")).size(), 1);

    // Someone else's change at a path the tidy used is news all the same.
    TreeBuilder(foldPath(QStringLiteral("Documents"))).file(QStringLiteral("report.pdf"), "edited elsewhere");
    deliver();
    EXPECT_EQ(refreshes, 3);
}

TEST_F(PanelChangesTest, ADropIsReadOnceAndListedByItsFoldAlone)
{
    TreeBuilder(desktop()).file(QStringLiteral("memo.txt"), "notes");
    deliver();
    const QMap<QString, int> before = listings();
    refreshes = 0;

    auto* work = qobject_cast<FoldView*>(panel(QStringLiteral("Work"))->content());
    ASSERT_TRUE(work);
    ASSERT_TRUE(work->drop({ QUrl::fromLocalFile(desktop() + QStringLiteral("/memo.txt")) }));
    ASSERT_TRUE(QFileInfo::exists(foldPath(QStringLiteral("Work/memo.txt"))));
    EXPECT_EQ(refreshes, 1);
    deliver();
    EXPECT_EQ(refreshes, 1) << "the drop's own move was read again";
    EXPECT_EQ(relisted(before), QStringList { QStringLiteral("Work") });
}

} // namespace

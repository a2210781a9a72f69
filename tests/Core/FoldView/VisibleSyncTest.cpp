/*
 * Checks how a new list of visible files is brought into the browse state, and what that does to
 * the selection. Each test passes lists through VisibleSync::apply and reads the state back; a
 * signal spy counts the announcements. The last argument says that the browser is just appearing,
 * which forces the list to be applied.
 */
#include "FoldView/VisibleSync.h"
#include "Panels/FoldBrowseState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

QUrl file(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/") + QLatin1String(name));
}

TEST(VisibleSyncTest, ARemovedSelectedFileLeavesTheSelectionWithOneAnnouncement)
{
    FoldBrowseState state;
    const QList<QUrl> before { file("a"), file("b"), file("c") };
    ASSERT_TRUE(VisibleSync::apply(state, before, true));
    // The toggle adds c to the selected b, so removing c below has to shrink the selection and
    // also move lead and anchor back to b.
    state.changeSelection([&](ItemSelection& s) {
        s.click(file("b"), ItemSelection::Click::replace, before);
        s.click(file("c"), ItemSelection::Click::toggle, before);
    });

    // Attached only now, so the setup's own signals are not counted.
    QSignalSpy announced(&state, &FoldBrowseState::selectionChanged);
    const QList<QUrl> after { file("a"), file("b") };
    EXPECT_TRUE(VisibleSync::apply(state, after, false));
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(state.visible(), after);
    EXPECT_EQ(state.selection().items, QSet<QUrl> { file("b") });
    EXPECT_EQ(state.selection().lead, file("b"));
    EXPECT_EQ(state.selection().anchor, file("b"));
}

TEST(VisibleSyncTest, AnUnchangedListIsAppliedOnlyWhenTheBrowserAppears)
{
    FoldBrowseState state;
    const QList<QUrl> list { file("a") };
    QSignalSpy announced(&state, &FoldBrowseState::selectionChanged);
    EXPECT_TRUE(VisibleSync::apply(state, list, true));
    EXPECT_FALSE(VisibleSync::apply(state, list, false));
    EXPECT_EQ(announced.count(), 1);
    // Shown again after a notice: the list is applied even though it did not change.
    EXPECT_TRUE(VisibleSync::apply(state, list, true));
    EXPECT_EQ(announced.count(), 2);
}

TEST(VisibleSyncTest, ASearchMatchingNothingEmptiesVisibleAndTheSelection)
{
    FoldBrowseState state;
    const QList<QUrl> all { file("a"), file("b") };
    VisibleSync::apply(state, all, true);
    state.changeSelection([&](ItemSelection& s) { s.selectAll(all); });

    // An empty list is a real change here, not a missing one, so it is applied without the
    // appearing flag.
    EXPECT_TRUE(VisibleSync::apply(state, {}, false));
    EXPECT_TRUE(state.visible().isEmpty());
    EXPECT_EQ(state.selection(), ItemSelection {});

    // Clearing the search shows the items again without selecting them again.
    VisibleSync::apply(state, all, false);
    EXPECT_TRUE(state.selection().items.isEmpty());
}

} // namespace

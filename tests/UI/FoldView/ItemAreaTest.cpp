/*
 * Sends mouse, key, context menu and accessibility input to an item area and checks the shared
 * browse state and the recorded callbacks. Input changes the selection in the state, and changes
 * made directly in the state come back to the area, for example as scrolling. The tests also cover
 * what happens when the item list is replaced, and how many thumbnails are requested while
 * scrolling. Clicks go to the viewport at points computed from the item rectangles, while keys go
 * to the area itself.
 */
#include "ItemAreaFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace
{

using ItemAreaTest = ItemAreaFixture;

TEST_F(ItemAreaTest, ClicksSelectByModifier)
{
    area->setItems(items(5));
    area->show();
    QWidget* view = area->viewport();

    QTest::mouseClick(view, Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(state.selection().items, QSet<QUrl> { urlAt(1) });
    // Shift selects from the anchor at 1 to the clicked item, which gives 1 to 3 and leaves the
    // anchor in place. The Ctrl click after it takes out just 2.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, centreOf(3));
    EXPECT_EQ(state.selection().items, (QSet<QUrl> { urlAt(1), urlAt(2), urlAt(3) }));
    EXPECT_EQ(state.selection().anchor, urlAt(1));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, centreOf(2));
    EXPECT_EQ(state.selection().items, (QSet<QUrl> { urlAt(1), urlAt(3) }));
    // Ctrl wins over Shift.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, centreOf(4));
    EXPECT_EQ(state.selection().items, (QSet<QUrl> { urlAt(1), urlAt(3), urlAt(4) }));
    // Each left click on an item is reported once, whatever the modifiers, in the order of the
    // clicks.
    EXPECT_EQ(clicked, (QList<QUrl> { urlAt(1), urlAt(3), urlAt(2), urlAt(4) }));
    EXPECT_EQ(area->focusWidget(), area.get());

    // A click between cells or a right click changes nothing.
    const ItemSelection before = state.selection();
    // The point (2, 2) lies in the margin before the first cell.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(view, Qt::RightButton, {}, centreOf(0));
    EXPECT_EQ(state.selection(), before);
}

TEST_F(ItemAreaTest, ADoubleClickInAThreeItemSelectionOpensOneItem)
{
    area->setItems(items(3));
    area->show();
    area->selectAll();
    ASSERT_EQ(state.selection().items.size(), 3);

    // All three items are selected, yet just the one under the pointer opens, and the whole
    // sequence reports a single click.
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, centreOf(1));
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(opened, QList<QList<QUrl>> { { urlAt(1) } });
    EXPECT_EQ(clicked, QList<QUrl> { urlAt(1) });
}

TEST_F(ItemAreaTest, OnlyAPressMovedFourPointsDrags)
{
    area->setItems(items(3));
    area->show();
    area->selectAll();
    QWidget* view = area->viewport();
    const QPoint start = centreOf(2);

    QTest::mousePress(view, Qt::LeftButton, {}, start);
    // Three points to the side are below the threshold. The next position, (3, 3), is about 4.2
    // points away in a straight line, which is enough to ask for a drag.
    QTest::mouseMove(view, start + QPoint(3, 0));
    EXPECT_TRUE(dragged.isEmpty());
    QTest::mouseMove(view, start + QPoint(3, 3));
    QTest::mouseMove(view, start + QPoint(9, 5));
    // The receiver starts one drag; until it does, every movement asks again.
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragged.first(), (QList<QUrl> { urlAt(0), urlAt(1), urlAt(2) }));
    // Stands in for the receiver, since the fixture's callback does not set this. From here on
    // movements ask for no further drag, and the release sets it back to false.
    state.setDragging(true);
    QTest::mouseMove(view, start + QPoint(20, 5));
    EXPECT_EQ(dragged.size(), 2);
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(20, 5));
    EXPECT_EQ(dragsEnded, 1);
    EXPECT_FALSE(state.dragging());
    // A press that turned into a drag does not count as a click when released.
    EXPECT_TRUE(clicked.isEmpty());

    // An unselected item is selected alone and dragged alone.
    state.setSelection({});
    QTest::mousePress(view, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseMove(view, centreOf(0) + QPoint(0, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, centreOf(0) + QPoint(0, 10));
    EXPECT_EQ(dragged.last(), QList<QUrl> { urlAt(0) });
    EXPECT_EQ(state.selection().items, QSet<QUrl> { urlAt(0) });
    // The end is reported for this drag too, although nothing marked the state as dragging.
    EXPECT_EQ(dragsEnded, 2);
}

TEST_F(ItemAreaTest, SelectAllAndCopyKeysWorkOnTheVisibleItems)
{
    area->setItems(items(4));
    area->show();
    // With nothing selected the copy key must not call back, not even with an empty list.
    QTest::keyClick(area.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(copied.isEmpty());
    QTest::keyClick(area.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(state.selection().items.size(), 4);
    // Selecting all puts the lead on the first item, and the copy below hands over the files in
    // display order.
    EXPECT_EQ(state.selection().lead, urlAt(0));
    QTest::keyClick(area.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copied, QList<QList<QUrl>> { state.visible() });
}

TEST_F(ItemAreaTest, ASecondaryClickAsksForTheItemsMenu)
{
    area->setItems(items(3));
    area->show();
    // The event is built by hand and sent straight to the viewport, with the same point in local
    // and global coordinates. The second event, between the cells, must ask for no menu.
    QContextMenuEvent onItem(QContextMenuEvent::Mouse, centreOf(2), area->viewport()->mapToGlobal(centreOf(2)));
    QApplication::sendEvent(area->viewport(), &onItem);
    QContextMenuEvent between(QContextMenuEvent::Mouse, QPoint(2, 2), area->viewport()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(area->viewport(), &between);
    EXPECT_EQ(menus, QList<QUrl> { urlAt(2) });
}

TEST_F(ItemAreaTest, ARemovedSelectedFileLeavesTheSelectionWithOneNotice)
{
    QList<FoldItem> list = items(4);
    area->setItems(list);
    state.changeSelection([&](ItemSelection& s) {
        s.click(list[1].url, ItemSelection::Click::replace, state.visible());
        s.click(list[2].url, ItemSelection::Click::toggle, state.visible());
    });
    // The spy starts after the selection is made, and the earlier notices are remembered, so just
    // the effect of the removal is counted.
    QSignalSpy announced(&state, &FoldBrowseState::selectionChanged);
    const int noticesBefore = selectionNotices;

    // Removes one of the two selected items. Index 1 still names the other one, which must stay
    // selected alone.
    list.removeAt(2);
    area->setItems(list);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(selectionNotices, noticesBefore + 1);
    EXPECT_EQ(state.selection().items, QSet<QUrl> { list[1].url });
    EXPECT_EQ(state.visible().size(), 3);

    // The same URLs again (a refresh that changed only a name) announce nothing.
    list[0].name = QStringLiteral("Renamed.txt");
    area->setItems(list);
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(ItemAreaTest, TheLeadScrollsIntoViewByTheLeastAmount)
{
    // 200 items are far more than the 400-point area can show, so there is a range to scroll.
    area->setItems(items(200));
    area->show();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    // Already whole on screen: no scroll.
    state.changeSelection([&](ItemSelection& s) { s.click(urlAt(3), ItemSelection::Click::replace, state.visible()); });
    EXPECT_EQ(bar->value(), 0);

    // The selection changes in the state, not by a click, so the area has to follow it and scroll
    // by itself.
    state.changeSelection(
        [&](ItemSelection& s) { s.click(urlAt(100), ItemSelection::Click::replace, state.visible()); });
    const QRect shown = area->itemRect(100);
    EXPECT_GT(bar->value(), 0);
    // QRect::bottom() is the last row inside the rectangle, so the edge is one further down. The
    // cell ends exactly at the lower edge of the viewport, which is the least scroll that shows it
    // whole.
    EXPECT_EQ(shown.bottom() + 1, area->viewport()->height());
}

TEST_F(ItemAreaTest, ASearchMatchingNothingShowsNoResults)
{
    area->setItems(items(3));
    area->show();
    area->selectAll();
    // An empty list must also clear the selection, as no selected item is visible any more.
    area->setItems({});
    EXPECT_TRUE(state.visible().isEmpty());
    EXPECT_EQ(state.selection(), ItemSelection {});
    const QImage shot = area->grab().toImage();
    ASSERT_TRUE(shot.save(screenshot("item-area-no-results")));
    // Something is drawn: the text, not an empty area.
    bool inked = false;
    // The corner serves as the background colour. One differing pixel within the top 80 rows is
    // enough, so the check does not depend on font or wording.
    const QRgb corner = shot.pixel(0, 0);
    for (int y = 0; y < 80 && !inked; ++y)
        for (int x = 0; x < shot.width() && !inked; ++x)
            inked = shot.pixel(x, y) != corner;
    EXPECT_TRUE(inked);
}

TEST_F(ItemAreaTest, ItemsAreSelectedButtonsWithTheirActionsInOrder)
{
    area->setItems(items(3));
    area->setFoldName(QStringLiteral("Inbox"));
    area->show();
    state.changeSelection([&](ItemSelection& s) { s.click(urlAt(1), ItemSelection::Click::replace, state.visible()); });

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(area.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Files in Inbox");
    ASSERT_EQ(list->childCount(), 3);
    QAccessibleInterface* item = list->child(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::Button);
    EXPECT_EQ(item->text(QAccessible::Name), "Item 2.txt");
    EXPECT_TRUE(item->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    // Child and index must agree in both directions, and the parent must lead back to the list,
    // for a screen reader to move between them.
    EXPECT_EQ(list->indexOfChild(item), 1);
    EXPECT_EQ(item->parent(), list);

    QAccessibleActionInterface* actions = item->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
        (QStringList { QAccessibleActionInterface::pressAction(), "Preview", "Show in File Manager", "Copy", "Rename",
            "Move to Trash" }));
    // The press action opens the item, while a named action arrives with its name and the item's
    // file.
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction("Copy");
    EXPECT_EQ(opened, QList<QList<QUrl>> { { urlAt(1) } });
    EXPECT_EQ(actionsRun, QStringList { "Copy Item 2.txt" });

    area->setPortal(true);
    // The same interface, fetched earlier, now offers four actions instead of six. One no longer
    // offered must do nothing when called by name, so the count stays at one.
    EXPECT_EQ(actions->actionNames().size(), 4);
    actions->doAction("Move to Trash");
    EXPECT_EQ(actionsRun.size(), 1);
}

TEST_F(ItemAreaTest, ThumbnailsAreAskedOnlyForItemsNearTheViewport)
{
    area->setItems(items(2000));
    area->show();
    ThumbnailGenerator& thumbnails = area->thumbnails();
    // Half a viewport above and below it are laid out ahead of time, no more.
    const int pitch = area->itemRect(area->columns()).top() - area->itemRect(0).top();
    // A viewport plus half of one on each side makes two heights, and two more rows allow for rows
    // cut at the edges. With a height of 400 and a pitch of 100 that is 2 * 400 / 100 + 2 = 10
    // rows.
    const int nearRows = 2 * area->viewport()->height() / pitch + 2;
    const int firstScreen = thumbnails.requested();
    EXPECT_GT(firstScreen, 0);
    EXPECT_LE(firstScreen, nearRows * area->columns());

    // Dragging the scroll bar from top to bottom passes over the rows in between.
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_GT(thumbnails.requested(), firstScreen);
    // The count adds up over time, so the limit covers two places, top and bottom. Asking for the
    // rows passed over would exceed it by far.
    EXPECT_LE(thumbnails.requested(), 2 * nearRows * area->columns());
    // Back at the top the first rows ask again: nothing is kept for cells that were dropped.
    const int atBottom = thumbnails.requested();
    bar->setValue(0);
    // The increase equals the first screen exactly, so the top rows are asked for once more and no
    // others are.
    EXPECT_EQ(thumbnails.requested(), atBottom + firstScreen);
}

} // namespace

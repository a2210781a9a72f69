/*
 * Checks how raw input on an item is interpreted: modifiers into a kind of click, pointer travel
 * into a drag, and the item acted on into the list of files concerned. That last step reads the
 * selection together with the visible items, so display order decides the result.
 */
#include "FoldView/ItemGestures.h"

#include <gtest/gtest.h>

namespace
{

QUrl file(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/") + QLatin1String(name));
}

TEST(ItemGesturesTest, ModifiersGiveTheClickKind)
{
    using Click = ItemSelection::Click;
    // Ctrl wins when both modifiers are held.
    const struct {
        bool ctrl;
        bool shift;
        Click kind;
    } cases[] = {
        { false, false, Click::replace },
        { true, false, Click::toggle },
        { false, true, Click::extend },
        { true, true, Click::toggle },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemGestures::clickKind(c.ctrl, c.shift), c.kind) << c.ctrl << c.shift;
}

TEST(ItemGesturesTest, APressBecomesADragFromFourPoints)
{
    // The distance is measured in a straight line: (2.8, 2.8) is about 3.96 away and stays a
    // press, (3, 3) is about 4.24. Exactly 4 is already a drag.
    const struct {
        double dx;
        double dy;
        bool drag;
    } cases[] = {
        { 0, 0, false },
        { 3.9, 0, false },
        { 0, -4, true },
        { 2.8, 2.8, false },
        { 3, 3, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemGestures::isDrag(c.dx, c.dy), c.drag) << c.dx << "," << c.dy;
}

TEST(ItemGesturesTest, AnActionOnASelectedItemAppliesToTheVisibleSelection)
{
    const QList<QUrl> visible { file("a"), file("b"), file("c") };
    ItemSelection selection;
    selection.click(file("c"), ItemSelection::Click::replace, visible);
    selection.click(file("a"), ItemSelection::Click::toggle, visible);
    // Put in directly, as a selected item that the visible list lacks.
    selection.items.insert(file("hidden-by-search"));

    // The clicks went to c and then a, but the result is in display order.
    EXPECT_EQ(ItemGestures::targets(selection, visible, file("c")), (QList<QUrl> { file("a"), file("c") }));
    EXPECT_EQ(ItemGestures::targets(selection, visible, file("b")), QList<QUrl> { file("b") });
}

TEST(ItemGesturesTest, PortalItemsOfferNoRenameOrTrash)
{
    EXPECT_EQ(ItemGestures::accessibilityActions(false),
        (QStringList { "Preview", "Show in File Manager", "Copy", "Rename", "Move to Trash" }));
    EXPECT_EQ(ItemGestures::accessibilityActions(true), (QStringList { "Preview", "Show in File Manager", "Copy" }));
    EXPECT_EQ(ItemGestures::areaLabel("Inbox"), "Files in Inbox");
}

} // namespace

/*
 * Checks the rules of a selection made of a set of items, a lead and an anchor. The lead is the
 * item that arrow keys move from, and the anchor is the fixed end of a range. Tables give a
 * starting selection, one operation and the expected outcome, and a shared check applies the
 * operation to a copy and compares. Operations are given the list of shown items each time, so a
 * selection may hold items, a lead or an anchor that the list lacks.
 */
#include "FoldView/ItemSelection.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

QUrl url(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/") + QString::fromLatin1(name));
}

std::optional<QUrl> maybe(const char* name)
{
    return name ? std::optional(url(name)) : std::nullopt;
}

// A selection written as its items, lead and anchor; nullptr is absent.
ItemSelection selection(std::initializer_list<const char*> items, const char* lead, const char* anchor)
{
    // The three parts are set directly and need not fit together, which lets a case start from a
    // state such as a lead that is not selected.
    ItemSelection result;
    for (const char* name : items)
        result.items.insert(url(name));
    result.lead = maybe(lead);
    result.anchor = maybe(anchor);
    return result;
}

QString describe(const ItemSelection& s)
{
    QStringList names;
    for (const QUrl& item : s.items)
        names << item.fileName();
    // Sorted because the items are a set, whose order must not show up in the text.
    names.sort();
    return QStringLiteral("{%1} lead %2 anchor %3")
        .arg(names.join(u','), s.lead ? s.lead->fileName() : QStringLiteral("-"),
            s.anchor ? s.anchor->fileName() : QStringLiteral("-"));
}

// The default list of shown items. The name x is deliberately not in it and stands for a hidden or
// vanished item.
const QList<QUrl> list { url("a"), url("b"), url("c"), url("d"), url("e") };

using Operation = std::function<void(ItemSelection&)>;
using Click = ItemSelection::Click;

Operation click(const char* name, Click kind, QList<QUrl> shown = list)
{
    // Captures by value, since the operation runs later in check(), when the arguments of this
    // call are gone.
    return [=](ItemSelection& s) { s.click(url(name), kind, shown); };
}

Operation move(qsizetype by, bool extending, QList<QUrl> shown = list)
{
    return [=](ItemSelection& s) { s.move(by, shown, extending); };
}

struct Case {
    const char* name;
    ItemSelection start;
    Operation operation;
    ItemSelection expected;
};

void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        ItemSelection s = c.start;
        c.operation(s);
        // Compared as text first, so a failure shows readable names. The comparison after it
        // covers the full values.
        EXPECT_EQ(describe(s), describe(c.expected)) << c.name;
        EXPECT_EQ(s, c.expected) << c.name;
    }
}

TEST(ItemSelectionTest, Clicks)
{
    // A range runs from the anchor to the clicked item in either direction, replaces what was
    // selected and leaves the anchor in place. Without a listed anchor the click falls back to a
    // replace. A toggle keeps the rest, and an item it adds becomes both lead and anchor. When the
    // lead is toggled off, both go to the first selected item in the list, or are absent if only
    // hidden items remain.
    check({
        { "replace drops the rest", selection({ "a", "b" }, "b", "a"), click("d", Click::replace),
            selection({ "d" }, "d", "d") },
        { "shift-click selects from the anchor", selection({ "b" }, "b", "b"), click("d", Click::extend),
            selection({ "b", "c", "d" }, "d", "b") },
        { "shift-click before the anchor", selection({ "c" }, "c", "c"), click("a", Click::extend),
            selection({ "a", "b", "c" }, "a", "c") },
        { "shift-click on the anchor", selection({ "b", "c", "d" }, "d", "c"), click("c", Click::extend),
            selection({ "c" }, "c", "c") },
        { "shift-click without an anchor replaces", selection({ "b" }, "b", nullptr), click("d", Click::extend),
            selection({ "d" }, "d", "d") },
        { "shift-click with the anchor hidden by a search replaces", selection({ "x" }, "x", "x"),
            click("d", Click::extend), selection({ "d" }, "d", "d") },
        { "toggle adds and keeps unlisted items", selection({ "a", "x" }, "a", "a"), click("c", Click::toggle),
            selection({ "a", "c", "x" }, "c", "c") },
        { "toggling the lead off moves lead and anchor to the first listed selected item",
            selection({ "b", "d", "e" }, "d", "b"), click("d", Click::toggle), selection({ "b", "e" }, "b", "b") },
        { "toggling the only item off leaves nothing", selection({ "c" }, "c", "c"), click("c", Click::toggle),
            selection({}, nullptr, nullptr) },
        { "toggling the last listed item off keeps hidden ones without a lead", selection({ "a", "x" }, "a", "a"),
            click("a", Click::toggle), selection({ "x" }, nullptr, nullptr) },
    });
}

TEST(ItemSelectionTest, ArrowMoves)
{
    // A step that would leave the list is dropped, not shortened: from d, index 3, a step of 3
    // would reach 6, so the lead stays on d and does not go to e. A plain move still collapses the
    // selection to the lead. With no listed lead the target is the first item, whatever the size
    // or sign of the step, and extending then selects from there to the anchor.
    check({
        { "a step moves the lead and collapses the selection", selection({ "a", "b" }, "b", "a"), move(1, false),
            selection({ "c" }, "c", "c") },
        { "extending selects from the anchor", selection({ "b" }, "b", "b"), move(2, true),
            selection({ "b", "c", "d" }, "d", "b") },
        { "past the end keeps the lead and collapses", selection({ "c", "d", "e" }, "e", "c"), move(1, false),
            selection({ "e" }, "e", "e") },
        { "past the start keeps the lead", selection({ "a" }, "a", "a"), move(-1, false),
            selection({ "a" }, "a", "a") },
        { "past the end extending keeps the range to the lead", selection({ "c", "d", "e" }, "e", "c"), move(1, true),
            selection({ "c", "d", "e" }, "e", "c") },
        { "a row step past the end does not wrap", selection({ "d" }, "d", "d"), move(3, false),
            selection({ "d" }, "d", "d") },
        { "no lead goes to the first item whatever the step", selection({}, nullptr, nullptr), move(-3, false),
            selection({ "a" }, "a", "a") },
        { "an unlisted lead goes to the first item", selection({ "x", "c" }, "x", "x"), move(1, false),
            selection({ "a" }, "a", "a") },
        { "an unlisted lead extending from a listed anchor", selection({ "x", "c" }, "x", "c"), move(1, true),
            selection({ "a", "b", "c" }, "a", "c") },
        { "extending without an anchor is a plain move", selection({ "b" }, "b", nullptr), move(1, true),
            selection({ "c" }, "c", "c") },
        { "an empty list empties the selection", selection({ "a", "b" }, "b", "a"), move(1, true, {}),
            selection({}, nullptr, nullptr) },
    });
}

TEST(ItemSelectionTest, SelectAllAndKeep)
{
    // The inner lambdas copy the list, as they outlive the call that makes them.
    const auto selectAll = [](QList<QUrl> shown) { return [=](ItemSelection& s) { s.selectAll(shown); }; };
    const auto keep = [](QList<QUrl> shown) { return [=](ItemSelection& s) { s.keep(shown); }; };
    // Selecting all looks only at whether the lead is listed, so c stays lead although it was not
    // selected before, and the anchor moves to it. Keeping drops unlisted items and repairs lead
    // and anchor separately: a lost lead goes to the first selected item in display order while a
    // valid anchor d stays, and a lost anchor goes to the lead.
    check({
        { "select all keeps a listed lead and anchors on it", selection({ "b" }, "c", "b"), selectAll(list),
            selection({ "a", "b", "c", "d", "e" }, "c", "c") },
        { "select all without a listed lead leads from the first", selection({ "x" }, "x", "x"), selectAll(list),
            selection({ "a", "b", "c", "d", "e" }, "a", "a") },
        { "select all of nothing", selection({ "x" }, "x", "x"), selectAll({}), selection({}, nullptr, nullptr) },
        { "keep after the lead vanished", selection({ "b", "d", "x" }, "x", "d"), keep(list),
            selection({ "b", "d" }, "b", "d") },
        { "keep repairs an anchor no longer selected", selection({ "d", "x" }, "d", "x"), keep(list),
            selection({ "d" }, "d", "d") },
        { "keep gives a leadless selection the first in display order", selection({ "d", "b" }, nullptr, nullptr),
            keep(list), selection({ "b", "d" }, "b", "b") },
        { "keep with nothing listed", selection({ "x", "y" }, "x", "y"), keep(list), selection({}, nullptr, nullptr) },
    });
}

TEST(ItemSelectionTest, OrderedFollowsTheListAndLeavesHiddenItemsOut)
{
    const ItemSelection s = selection({ "d", "a", "x" }, "a", "a");
    EXPECT_EQ(s.ordered(list), (QList<QUrl> { url("a"), url("d") }));
    // The same selection gives x as well once the list contains it, so hidden items are left out
    // of the result but not out of the selection.
    EXPECT_EQ(s.ordered(list + QList<QUrl> { url("x") }), (QList<QUrl> { url("a"), url("d"), url("x") }));
    EXPECT_TRUE(s.ordered({}).isEmpty());
}

TEST(ItemSelectionTest, AnchorTakesPartInEquality)
{
    // The order in which items were added makes no difference.
    EXPECT_EQ(selection({ "a", "b" }, "b", "a"), selection({ "b", "a" }, "b", "a"));
    // With equal items and lead, a different or absent anchor is enough to make two selections
    // unequal. The tables above rely on this to notice a wrong anchor.
    EXPECT_NE(selection({ "a", "b" }, "b", "a"), selection({ "a", "b" }, "b", "b"));
    EXPECT_NE(selection({ "a", "b" }, "b", "a"), selection({ "a", "b" }, "b", nullptr));
}

} // namespace

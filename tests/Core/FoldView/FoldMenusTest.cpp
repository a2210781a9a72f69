/*
 * Builds fold and portal menus from a plain input record and compares them with expected text, so
 * no menu is ever shown. A menu is a list of entries whose children form submenus or choices, and
 * the helpers flatten such a tree into lines or find one entry by title. The last two tests cover
 * the choices: how the current value is marked, and how picking one changes a single field of the
 * layout.
 */
#include "FoldView/FoldMenus.h"

#include <gtest/gtest.h>

using namespace FoldMenus;

namespace
{

QUrl url(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/") + QString::fromUtf8(name));
}

// Each entry as one line: its title, "-" when disabled, "*" when checked; children indented.
QStringList describe(const QList<Entry>& entries, const QString& indent = {})
{
    QStringList lines;
    // The marks are added after the title, so a plain title in an expected list also asserts that
    // the entry is enabled and unchecked.
    for (const Entry& entry : entries) {
        const QString title = entry.kind == Entry::Kind::divider ? QStringLiteral("---") : entry.title;
        lines << indent + title + (entry.enabled ? QString() : QStringLiteral(" -"))
                + (entry.checked ? QStringLiteral(" *") : QString());
        // Choices are left out here, which is why View, Item Size, Sort By and Color show up as
        // single lines. Their children are checked in a test of their own.
        if (entry.kind != Entry::Kind::choices)
            lines << describe(entry.children, indent + QStringLiteral("  "));
    }
    return lines;
}

// A fold that is in the list and has items to show, so that a test only has to change the field it
// is about.
FoldInput listedFold(QList<QUrl> selected)
{
    FoldInput input;
    input.listed = true;
    input.hasArranged = true;
    input.selected = std::move(selected);
    return input;
}

// Searches one level only and returns the first match. The result refers into the given list, so
// the list must be kept in a variable for as long as the entry is used.
const Entry& named(const QList<Entry>& entries, const QString& title)
{
    for (const Entry& entry : entries)
        if (entry.title == title)
            return entry;
    // A reference has no empty value to return, and the exception fails the test with the missing
    // title.
    throw std::runtime_error("no entry " + title.toStdString());
}

} // namespace

TEST(FoldMenus, FoldMenuWithOneItemSelected)
{
    const QStringList expected { "Show in File Manager", "Rename Fold", "Preview  (Space)", "Selected Item", "  Open",
        "  Preview", "  Show in File Manager", "  Copy", "  ---", "  Rename", "  Move to Trash", "View", "Item Size",
        "Sort By", "Color", "---", "Remove Fold…" };
    EXPECT_EQ(describe(foldMenu(listedFold({ url("a") }))), expected);
}

TEST(FoldMenus, FoldMenuWithThreeSelectedCountsAndActsOnThemInOrder)
{
    const QList<QUrl> three { url("a"), url("b"), url("c") };
    const auto menu = foldMenu(listedFold(three));
    const Entry& section = named(menu, QStringLiteral("3 Selected Items"));
    // The count appears in the section title and in the trash entry. Rename works on a single
    // item, so it stays in place but is disabled.
    const QStringList expected { "Open", "Preview", "Show in File Manager", "Copy", "---", "Rename -",
        "Move 3 Items to Trash" };
    EXPECT_EQ(describe(section.children), expected);
    for (const Entry& child : section.children) {
        // Dividers are skipped, since they carry no command to compare.
        if (child.kind == Entry::Kind::action) {
            EXPECT_EQ(child.command.urls, three) << child.title.toStdString();
        }
    }
}

TEST(FoldMenus, NothingSelectedDisablesTheSectionAndAnEmptyFoldItsPreview)
{
    // Two separate conditions are set here: no arranged items disables the preview of the whole
    // fold, and an empty selection disables the item section.
    FoldInput input = listedFold({});
    input.hasArranged = false;
    const auto menu = foldMenu(input);
    EXPECT_FALSE(named(menu, QStringLiteral("Preview  (Space)")).enabled);
    const Entry& section = named(menu, QStringLiteral("Selected Item"));
    EXPECT_FALSE(section.enabled);
    // This loop does not skip the divider, so that must be disabled as well.
    for (const Entry& child : section.children)
        EXPECT_FALSE(child.enabled) << child.title.toStdString();
    EXPECT_EQ(named(section.children, QStringLiteral("Move to Trash")).command.urls, QList<QUrl> {});
}

TEST(FoldMenus, PortalMenus)
{
    FoldInput input = listedFold({ url("a") });
    input.isPortal = true;
    // Compared with a fold, the item section ends after Copy, without divider, Rename or trash,
    // and the removal sits under a line that explains it.
    const QStringList expected { "Show in File Manager", "Rename Portal", "Preview  (Space)", "Selected Item", "  Open",
        "  Preview", "  Show in File Manager", "  Copy", "View", "Item Size", "Sort By", "Color", "---",
        "Removing leaves the folder and its files untouched", "  Remove Portal" };
    EXPECT_EQ(describe(foldMenu(input)), expected);

    input.unavailable = true;
    EXPECT_FALSE(foldMenu(input).front().enabled) << "a missing folder cannot be shown";
    // The four are Open, Preview, Show in File Manager and Copy.
    EXPECT_EQ(itemActions({ url("a") }, true).size(), 4);
}

TEST(FoldMenus, AnUnlistedFoldEndsWithTheDivider)
{
    // With nothing to remove, the Remove entry is missing and the divider before it becomes the
    // last entry.
    FoldInput input = listedFold({});
    input.listed = false;
    EXPECT_EQ(foldMenu(input).back().kind, Entry::Kind::divider);
}

TEST(FoldMenus, ChoicesCheckTheCurrentValue)
{
    FoldInput input = listedFold({});
    // Only the sort is set, so the checks below also pin the defaults: icons, small and no tint.
    input.sort = FoldSort::dateModified;
    const auto menu = foldMenu(input);
    const auto checked = [&](const char* name) {
        QStringList titles;
        for (const Entry& entry : named(menu, QString::fromUtf8(name)).children)
            titles << entry.title + (entry.checked ? QStringLiteral(" *") : QString());
        return titles;
    };
    EXPECT_EQ(checked("View"), (QStringList { "as Icons *", "as List" }));
    EXPECT_EQ(checked("Item Size"), (QStringList { "Small *", "Medium", "Large" }));
    EXPECT_EQ(checked("Sort By"), (QStringList { "Name", "Kind", "Date Modified *" }));
    EXPECT_EQ(
        checked("Color"), (QStringList { "None *", "Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray" }));
    // Index 2 is Orange, after None and Red.
    EXPECT_EQ(named(menu, QStringLiteral("Color")).children[2].swatch, FoldTint::orange);
}

TEST(FoldMenus, ChoicesSetOneLayoutFieldAndNoneClearsTheTint)
{
    FoldLayout layout = FoldLayout::make({}, false);
    // The type of the value selects the overload and with it the field that changes.
    apply(FoldViewStyle::list, layout);
    apply(FoldIconSize::small, layout);
    apply(FoldSort::kind, layout);
    apply(FoldTint::blue, layout);
    EXPECT_EQ(layout.style, FoldViewStyle::list);
    EXPECT_EQ(layout.iconSize, FoldIconSize::small) << "a default is stored as chosen";
    EXPECT_EQ(layout.sort, FoldSort::kind);
    EXPECT_EQ(layout.tint, FoldTint::blue);
    // None is a choice in the menu but is stored as an absent tint, not as a value.
    apply(FoldTint::none, layout);
    EXPECT_EQ(layout.tint, std::nullopt);
}

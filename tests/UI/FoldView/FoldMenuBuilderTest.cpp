/*
 * Checks how menu descriptions become a real QMenu: the order drawn, headings, checked choices and
 * the command a chosen action passes back. The menu is filled in memory and flattened to lines for
 * comparison, then its actions are triggered without showing it.
 */
#include "UI/FoldView/FoldMenuBuilder.h"

#include <QMenu>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace FoldMenus;

namespace
{

QUrl url(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/fold/") + QString::fromUtf8(name));
}

// The menu as lines: text, "-" when disabled, "*" when checked, "[heading]" for a section title.
QStringList describe(const QMenu& menu)
{
    // A submenu appears as its title alone; its entries need another call on the submenu itself.
    QStringList lines;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("---");
            continue;
        }
        if (qobject_cast<const QWidgetAction*>(action)) {
            lines << QStringLiteral("[%1]").arg(action->text());
            continue;
        }
        lines << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" -"))
                + (action->isChecked() ? QStringLiteral(" *") : QString());
    }
    return lines;
}

} // namespace

TEST(FoldMenuBuilder, DrawsSectionsChoicesAndRunsTheChosenCommand)
{
    FoldInput input;
    input.listed = true;
    input.hasArranged = true;
    input.selected = { url("R&D.txt") };
    input.style = FoldViewStyle::list;
    QList<Command> ran;
    int swatches = 0;
    const FoldMenuBuilder builder { [&](const Command& command) { ran << command; },
        [&](FoldTint) {
            ++swatches;
            return QIcon();
        } };

    QMenu menu;
    builder.fill(menu, foldMenu(input));
    const QStringList expected { "Show in File Manager", "Rename Fold", "Preview  (Space)", "---", "[Selected Item]",
        "Open", "Preview", "Show in File Manager", "Copy", "---", "Rename", "Move to Trash", "---", "View", "Item Size",
        "Sort By", "Color", "---", "Remove Fold…" };
    EXPECT_EQ(describe(menu), expected);
    // The swatches are asked for while the menu is filled, before any submenu opens.
    EXPECT_EQ(swatches, 8);

    // Index 13 counts drawn actions, including the separators at 3, 9 and 12 and the heading at 4.
    // By the same count, 11 below is Move to Trash.
    QMenu* view = menu.actions()[13]->menu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(describe(*view), (QStringList { "as Icons", "as List *" }));
    view->actions()[0]->trigger();
    EXPECT_TRUE(view->actions()[0]->isChecked()) << "one checked entry per choice";
    EXPECT_FALSE(view->actions()[1]->isChecked());
    menu.actions()[11]->trigger();
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[0].choice, Choice { FoldViewStyle::icons });
    EXPECT_EQ(ran[1].kind, Command::Kind::trash);
    EXPECT_EQ(ran[1].urls, QList<QUrl> { url("R&D.txt") });
}

TEST(FoldMenuBuilder, AnAmpersandInANameShowsAsWritten)
{
    QMenu menu;
    FoldMenuBuilder {}.fill(menu, { { Entry::Kind::action, QStringLiteral("Tom & Jerry"), true, false, {}, {}, {} } });
    // Qt reads a single & in an action's text as a shortcut mark, so the builder doubles it.
    // iconText is derived with that marking removed and gives back the name as written.
    EXPECT_EQ(menu.actions().front()->text(), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(menu.actions().front()->iconText(), QStringLiteral("Tom & Jerry"));
}

/*
 * Drives a search bar through its field, its clear button and the FoldBrowseState it is built on,
 * checking that text travels both ways: typing reaches the state, and a search set on the state
 * reaches the field. The other test covers a menu button whose menu is filled by a callback when
 * it is about to show.
 */
#include "UI/FoldView/SearchBar.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/FoldMenuButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

TEST(SearchBar, EditsTheSearchShowsTheCountAndClears)
{
    FoldBrowseState state;
    QList<int> keys;
    SearchBar bar(state,
        [&](int key) {
            keys << key;
            // Only Down is claimed as handled, so letters still have to reach the field and edit
            // it.
            return key == Qt::Key_Down;
        },
        {});
    bar.setCounts(0, 12);
    bar.setFoldName(QStringLiteral("Work"));
    bar.show();

    QTest::keyClicks(bar.field(), QStringLiteral("ab"));
    EXPECT_EQ(state.search(), QStringLiteral("ab"));
    QTest::keyClick(bar.field(), Qt::Key_Down);
    EXPECT_EQ(bar.field()->text(), QStringLiteral("ab")) << "a key the commands take does not edit";
    EXPECT_EQ(keys.back(), Qt::Key_Down);

    EXPECT_EQ(bar.count()->text(), QStringLiteral("0 of 12"));
    EXPECT_EQ(bar.count()->accessibleName(), QStringLiteral("0 of 12 items match"));
    EXPECT_EQ(bar.field()->accessibleName(), QStringLiteral("Search Work"));
    EXPECT_EQ(bar.field()->placeholderText(), QStringLiteral("Search"));
    EXPECT_EQ(bar.clearButton()->toolTip(), QStringLiteral("Clear Search"));

    bar.clearButton()->click();
    EXPECT_EQ(state.search(), QString());
    EXPECT_EQ(bar.field()->text(), QString());
    // Set behind the bar's back: the field has to follow the state, not just write to it.
    state.setSearch(QStringLiteral("x"));
    EXPECT_EQ(bar.field()->text(), QStringLiteral("x"));
}

TEST(FoldMenuButton, FillsItsMenuAfreshEachTimeItOpens)
{
    int fills = 0;
    FoldMenuButton button([&](QMenu& menu) { menu.addAction(QStringLiteral("Fill %1").arg(++fills)); }, {});
    button.setFoldName(QStringLiteral("Work"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Actions for Work"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Fold Actions"));
    for (int time = 1; time <= 2; ++time) {
        // Emitting the signal runs the fill without opening a popup. On the second round the menu
        // must hold "Fill 2" alone; a menu that was not emptied first would have two actions.
        Q_EMIT button.menu()->aboutToShow();
        ASSERT_EQ(button.menu()->actions().size(), 1);
        EXPECT_EQ(button.menu()->actions().front()->text(), QStringLiteral("Fill %1").arg(time));
    }
}

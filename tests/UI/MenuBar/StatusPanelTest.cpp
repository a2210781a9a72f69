/*
 * Drives the status panel with clicks and keys and checks what it shows and which action it calls.
 * The fixture owns a set of facts that the model reads through a callback, and the panel is built
 * over that model with actions that only write their names into a list. A test sets facts, opens
 * the panel, acts and compares the list. Facts changed after opening take effect through
 * changed(), which updates the model and lets pending layout run. The last test saves pictures of
 * the panel in both colour schemes instead of comparing them.
 */
#include "UI/MenuBar/StatusPanel.h"

#include "App/HotKeyTable.h"
#include "UI/DesktopLook.h"

#include "UI/MenuBar/StatusPanelModel.h"
#include "UI/MenuBar/SwitchTile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// An ordinary fold, without the identifier a portal carries. The name is appended as a plain path,
// which fromLocalFile takes with its spaces, so "Fold 1" needs no encoding.
Fold fold(const QString& name)
{
    return { QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/Brimcove/") + name), std::nullopt, name };
}

// Names count from 1 while list rows count from 0: row 1 shows "Fold 2". A count of 0 gives an
// empty list.
QList<Fold> folds(int count)
{
    QList<Fold> list;
    for (int i = 1; i <= count; ++i)
        list.append(fold(QStringLiteral("Fold %1").arg(i)));
    return list;
}

// A panel over facts the test sets; every action records its name (and its text).
class StatusPanelTest : public ::testing::Test
{
protected:
    // Fills in only what the panel needs in every state. The picture test also calls it directly,
    // after clearing the facts, to get the keys and versions back. Role numbers start at 1, hence
    // the - 1 for the array index.
    void SetUp() override
    {
        // The keys a user has until recording others, "Ctrl+Super+H" and the like.
        for (const HotKeyRole role : HotKeyRoles::all)
            facts.hotKeys[HotKeyRoles::number(role) - 1] = HotKeyTable::of(role).standard;
        facts.shortVersion = QStringLiteral("1.2");
        facts.buildVersion = QStringLiteral("34");
    }

    // Puts the colour scheme back, so that a test that chose dark does not hand it on to the next.
    void TearDown() override { look.apply(ColorScheme::noPreference); }

    StatusPanel& open()
    {
        // The model gets a callback and not a copy, so each reading sees the facts as they are at
        // that moment.
        model = std::make_unique<StatusPanelModel>([this] { return facts; });
        // The returned closures keep the bare pointer, which is enough because the names are
        // string literals and live as long as the program.
        const auto record = [this](const char* name) { return [this, name] { calls << QString::fromLatin1(name); }; };
        // For actions that carry a text: the entry is name, colon, text, as in
        // "restoreLayout:Desk".
        const auto recordWith = [this](const char* name) {
            return [this, name](const QString& text) { calls << QString::fromLatin1(name) + ':' + text; };
        };
        panel = std::make_unique<StatusPanel>(*model,
            StatusPanelActions {
                .toggleIcons = record("toggleIcons"),
                .toggleWidgets = record("toggleWidgets"),
                .toggleRaised = record("toggleRaised"),
                .toggleFoldsHidden = record("toggleFoldsHidden"),
                .focusFold = recordWith("focusFold"),
                .newFold = record("newFold"),
                .newPortal = record("newPortal"),
                .cleanUp = record("cleanUp"),
                .toggleAllCollapsed = record("toggleAllCollapsed"),
                .saveLayout = record("saveLayout"),
                .restoreLayout = recordWith("restoreLayout"),
                .deleteLayout = recordWith("deleteLayout"),
                .tidy = record("tidy"),
                .undo = record("undo"),
                .openPrivacySettings = record("openPrivacySettings"),
                .checkForUpdates = record("checkForUpdates"),
                .installUpdate = record("installUpdate"),
                .settings = record("settings"),
                .quit = record("quit"),
            });
        panel->show();
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return *panel;
    }

    // Applies changed facts, as a change signal of the model would, and lets the panel lay out.
    void changed()
    {
        model->update();
        // Layout requests are posted events; without this, heights and visibility read right
        // afterwards could still be the old ones.
        QApplication::processEvents();
    }

    // The button whose text or accessible name is `name`.
    QAbstractButton* button(const QString& name, bool required = true) const
    {
        // Compares the whole text, with any doubled "&" still in it, and takes the first match.
        // Hidden buttons are found too, which lets a test ask whether one is visible.
        for (QAbstractButton* candidate : panel->findChildren<QAbstractButton*>())
            if (candidate->text() == name || candidate->accessibleName() == name)
                return candidate;
        // Passing false for `required` lets a test check that a button is absent without recording
        // a failure.
        if (required)
            ADD_FAILURE() << "no button " << name.toStdString();
        return nullptr;
    }

    SwitchTile* tile(const QString& title) const
    {
        // Tiles are found by their content's title, since their accessible name also holds the
        // state, as in "Icons, Shown".
        for (SwitchTile* candidate : panel->findChildren<SwitchTile*>())
            if (candidate->content().title == title)
                return candidate;
        ADD_FAILURE() << "no tile " << title.toStdString();
        return nullptr;
    }

    void click(QWidget* widget) const
    {
        // Catches the null that button() and tile() return when nothing matches. The assertion
        // leaves only this function; the test itself goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    void clickRow(int row) const
    {
        // An item view receives its clicks on the viewport, and visualRect is in viewport
        // coordinates. The row has to be scrolled into sight for its centre to lie inside.
        QListView* list = panel->foldList();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }

    // The fold menu as it is when it opens: each action's title, submenus indented.
    QStringList menuTitles() const
    {
        // Emitting the signal by hand runs whatever the panel does before the menu opens, without
        // a popup that would take over the input.
        Q_EMIT panel->foldMenu()->aboutToShow();
        QStringList titles;
        for (QAction* action : panel->foldMenu()->actions()) {
            titles << (action->isSeparator() ? QStringLiteral("---") : action->text());
            if (action->menu())
                for (QAction* entry : action->menu()->actions())
                    titles << QStringLiteral("  ") + entry->text();
        }
        return titles;
    }

    // Without `under` only top-level entries are searched; with it, only the submenu of that
    // title. Layout names need this, because "Desk" stands under both "Restore Layout" and "Delete
    // Layout".
    QAction* menuAction(const QString& title, const QString& under = {}) const
    {
        Q_EMIT panel->foldMenu()->aboutToShow();
        for (QAction* action : panel->foldMenu()->actions()) {
            if (under.isEmpty() && action->text() == title)
                return action;
            if (action->menu() && action->text() == under)
                for (QAction* entry : action->menu()->actions())
                    if (entry->text() == title)
                        return entry;
        }
        ADD_FAILURE() << "no menu entry " << title.toStdString();
        return nullptr;
    }

    void shoot(const QString& name)
    {
        QApplication::processEvents();
        // BRIMCOVE_SCREENSHOTS must be defined as a string literal, because the path below is
        // joined to it at compile time.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
        EXPECT_TRUE(panel->grab().save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/status-panel-%1.png").arg(name)));
    }

    DesktopLook look;
    // Changing these after open() shows nothing until changed() is called.
    StatusPanelFacts facts;
    // Grows with each action called; tests clear it before a step whose calls they want to see
    // alone.
    QStringList calls;
    std::unique_ptr<StatusPanelModel> model;
    // Declared after the model it is built over, so that the fixture destroys the panel first.
    std::unique_ptr<StatusPanel> panel;
};

TEST_F(StatusPanelTest, EveryControlCallsItsAction)
{
    // These facts make every control in the table usable: folds for the list and its tiles, a
    // Desktop read error for the privacy button, a count of 3 for "Undo (3)" and a saved layout
    // for the two submenus.
    facts.folds = folds(2);
    facts.problems = { QStringLiteral("Brimcove cannot read the Desktop.") };
    facts.desktopReadError = true;
    facts.undoable = true;
    facts.undoableCount = 3;
    facts.savedLayoutNames = { QStringLiteral("Desk") };
    open();

    // Each press looks up its control only when it runs, so a control replaced by an earlier step
    // is not held on to.
    const struct {
        std::function<void()> press;
        QString call;
    } cases[] = {
        { [&] { click(tile("Icons")); }, "toggleIcons" },
        { [&] { click(tile("Widgets")); }, "toggleWidgets" },
        { [&] { click(tile("Folds")); }, "toggleFoldsHidden" },
        { [&] { click(tile("Bring Forward")); }, "toggleRaised" },
        { [&] { click(button("Open Privacy Settings…")); }, "openPrivacySettings" },
        { [&] { click(button("Collapse All")); }, "toggleAllCollapsed" },
        { [&] { clickRow(1); }, "focusFold:Fold 2" },
        { [&] { click(button("New Fold")); }, "newFold" },
        { [&] { click(button("New Portal…")); }, "newPortal" },
        { [&] { menuAction("Align Folds  " + facts.hotKey(HotKeyRole::alignFolds).displayString())->trigger(); },
            "cleanUp" },
        { [&] { menuAction("Save Layout…")->trigger(); }, "saveLayout" },
        { [&] { menuAction("Desk", "Restore Layout")->trigger(); }, "restoreLayout:Desk" },
        { [&] { menuAction("Desk", "Delete Layout")->trigger(); }, "deleteLayout:Desk" },
        { [&] { click(button("Tidy Desktop…")); }, "tidy" },
        { [&] { click(button("Undo (3)")); }, "undo" },
        { [&] { click(button("Check for Updates")); }, "checkForUpdates" },
        { [&] { click(button("Settings…")); }, "settings" },
        { [&] { click(button("Quit")); }, "quit" },
        { [&] { QTest::keyClick(panel.get(), Qt::Key_Comma, Qt::ControlModifier); }, "settings" },
        { [&] { QTest::keyClick(panel.get(), Qt::Key_Q, Qt::ControlModifier); }, "quit" },
    };
    for (const auto& c : cases) {
        calls.clear();
        c.press();
        // Comparing the whole list also catches an action that is called twice or brings another
        // one along.
        EXPECT_EQ(calls, QStringList { c.call });
    }

    calls.clear();
    facts.hasUpdater = true;
    facts.offeredVersion = QStringLiteral("2.0 & up");
    changed();
    // Button text treats a single "&" as the mark of a mnemonic and "&&" as a plain one, so the
    // version "2.0 & up" has to arrive as "2.0 && up".
    QAbstractButton* install = button("Install 2.0 && up");
    ASSERT_NE(install, nullptr) << "the server's text shows as it is, not as a mnemonic";
    click(install);
    EXPECT_EQ(calls, QStringList { "installUpdate" });

    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(StatusPanelTest, EveryOpeningStartsTheKeyboardAtTheFirstTile)
{
    open();
    QTest::keyClick(panel.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tile("Icons"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(calls, QStringList { "toggleIcons" });

    // The focus is on the Icons tile at this point. Had it survived closing and showing, the next
    // Tab would move past that tile instead of landing on it.
    panel->close();
    panel->show();
    QTest::keyClick(panel.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tile("Icons"));
}

TEST_F(StatusPanelTest, DisabledTilesRowsAndLinksIgnoreClicks)
{
    open();
    // Without folds there is nothing to hide or bring forward, so both tiles are off.
    EXPECT_FALSE(tile("Folds")->isEnabled());
    EXPECT_FALSE(tile("Bring Forward")->isEnabled());
    click(tile("Folds"));
    click(tile("Bring Forward"));
    click(button("Undo"));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(',').toStdString();
    // A click that does work, on the same panel, shows that the empty list above comes from the
    // disabled controls and not from clicks that miss.
    click(tile("Icons"));
    EXPECT_EQ(calls, QStringList { "toggleIcons" });

    calls.clear();
    facts.folds = folds(3);
    // With the folds hidden, the Folds tile stays usable to bring them back, while the rows and
    // "Collapse All" do nothing. A busy updater blocks its link in the same way.
    facts.foldsHidden = true;
    facts.hasUpdater = true;
    facts.updaterBusy = true;
    changed();
    EXPECT_TRUE(tile("Folds")->isEnabled());
    clickRow(0);
    click(button("Collapse All"));
    click(button("Check for Updates"));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(',').toStdString();

    // Raising makes the rows usable again although foldsHidden is still true.
    facts.foldsRaised = true;
    changed();
    clickRow(0);
    EXPECT_EQ(calls, QStringList { "focusFold:Fold 1" });
}

TEST_F(StatusPanelTest, TheFoldListGrowsWithItsRowsUpToItsMaximumAndThenScrolls)
{
    facts.folds = folds(3);
    open();
    QListView* list = panel->foldList();
    EXPECT_LT(list->height(), StatusPanel::listMaximumHeight);
    // A scroll range of 0 means that all three rows fit; with 30 rows the list stops at its
    // maximum height and the range becomes positive.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    const int threeHigh = panel->height();

    facts.folds = folds(30);
    changed();
    EXPECT_EQ(list->height(), StatusPanel::listMaximumHeight);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(panel->height(), threeHigh);
    const int thirtyHigh = panel->height();

    // Ten more rows may only lengthen the scroll range, so the panel must keep the height it had
    // with 30.
    facts.folds = folds(40);
    changed();
    EXPECT_EQ(panel->height(), thirtyHigh) << "beyond the maximum the rest of the panel keeps its place";
    EXPECT_EQ(panel->width(), StatusPanel::panelWidth);
}

TEST_F(StatusPanelTest, WithoutFoldsTheExplanationShowsAndTheLayoutMenuHoldsOnlyWhatItCan)
{
    open();
    EXPECT_FALSE(panel->foldList()->isVisible());
    bool explained = false;
    // The label is sought by its text among all labels and must be visible as well, because a
    // hidden one would also be found.
    for (QLabel* label : panel->findChildren<QLabel*>())
        explained |= label->isVisible()
            && label->text() == "A fold is a panel on your desktop for files you want to keep at hand. Make one below.";
    EXPECT_TRUE(explained);
    EXPECT_FALSE(button("Collapse All")->isVisible());
    const QString align = "Align Folds  " + facts.hotKey(HotKeyRole::alignFolds).displayString();
    // Without saved layouts the two submenus are left out altogether, while aligning and saving
    // stay in the menu but are disabled.
    EXPECT_EQ(menuTitles(), (QStringList { align, "---", "Save Layout…" }));
    EXPECT_FALSE(menuAction(align)->isEnabled());
    EXPECT_FALSE(menuAction("Save Layout…")->isEnabled());
    EXPECT_TRUE(button("New Fold")->isEnabled());
    EXPECT_TRUE(button("New Portal…")->isEnabled());

    // Saved layouts are offered even without folds, their names as they are.
    facts.savedLayoutNames = { QStringLiteral("L10"), QStringLiteral("A & B"), QStringLiteral("L9") };
    changed();
    // Names are ordered with their numbers read as numbers: L10, "A & B", L9 becomes "A & B", L9,
    // L10. Plain text order would put L10 before L9.
    EXPECT_EQ(menuTitles(),
        (QStringList { align, "---", "Save Layout…", "Restore Layout", "  A && B", "  L9", "  L10", "Delete Layout",
            "  A && B", "  L9", "  L10" }));
    // Qt derives iconText from the text by removing mnemonic marks, so "A && B" reads "A & B"
    // here. The action must then pass on the stored name, not the doubled form.
    QAction* both = menuAction("A && B", "Restore Layout");
    EXPECT_EQ(both->iconText(), "A & B") << "shown without a mnemonic";
    both->trigger();
    EXPECT_EQ(calls, QStringList { "restoreLayout:A & B" });
}

TEST_F(StatusPanelTest, FixedTextsTooltipsAndAccessibleNames)
{
    facts.folds = folds(1);
    // A text that would turn bold if a label took it as markup. It comes without desktopReadError,
    // so the privacy button must be missing at the end.
    facts.problems = { QStringLiteral("<b>not bold</b>") };
    open();
    EXPECT_EQ(button("New Portal…")->toolTip(),
        "A portal shows a folder you already have, wherever it is, as a panel on your desktop. Nothing is moved or "
        "created: the folder stays where it is, and the portal only shows it.");
    EXPECT_EQ(button("More fold commands")->toolTip(), "Clean up and layouts");
    EXPECT_EQ(button("Undo")->toolTip(), "Undo Last Move: puts back what the last tidy, automatic move or drag moved.");
    EXPECT_EQ(button("New Fold")->toolTip(), model->content().newFoldHelp);
    EXPECT_EQ(tile("Icons")->accessibleName(), "Icons, Shown");
    EXPECT_EQ(
        tile("Icons")->accessibleDescription(), "Shortcut " + facts.hotKey(HotKeyRole::hideIcons).displayString());
    // The count is 0 because the facts hold no items for this fold.
    EXPECT_EQ(panel->foldList()->model()->index(0, 0).data(Qt::AccessibleTextRole), "Fold Fold 1, 0 items. Open");
    // Outside texts are shown as they are, never as markup.
    for (QLabel* label : panel->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_FALSE(button("Open Privacy Settings…", false)) << "only the Desktop read problem offers it";
}

TEST_F(StatusPanelTest, FollowsTheApplicationsLightOrDarkScheme)
{
    facts.folds = folds(3);
    facts.problems = { QStringLiteral("The folds root “Brimcove” is a file, not a folder.") };
    open();
    // Samples one pixel near the top edge, halfway across. The bounds of 180 and 80 lie far apart,
    // so the check does not depend on the exact colours of either scheme.
    const auto background = [&] { return panel->grab().toImage().pixelColor(panel->width() / 2, 6); };
    EXPECT_GT(background().lightness(), 180);
    look.apply(ColorScheme::dark);
    // A running application tells every widget; outside its event loop Qt leaves that out.
    for (QWidget* widget : QApplication::allWidgets()) {
        // Sent rather than posted, so every widget has handled it before the next pixel is read.
        QEvent change(QEvent::ApplicationPaletteChange);
        QApplication::sendEvent(widget, &change);
    }
    EXPECT_LT(background().lightness(), 80);
    EXPECT_EQ(button("Check for Updates")->palette().color(QPalette::ButtonText),
        DesktopLook::dark().color(QPalette::Active, QPalette::Highlight))
        << "the link takes the new accent";
}

TEST_F(StatusPanelTest, ScreensForReview)
{
    // Saves three states in each scheme: no folds, three folds with a problem, and forty raised
    // folds. Only the saving is checked, not how the pictures look.
    for (const bool dark : { false, true }) {
        look.apply(dark ? ColorScheme::dark : ColorScheme::light);
        const QString scheme = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        facts = {};
        // Clearing the facts also dropped the keys and versions, which this call sets again.
        SetUp();
        open();
        shoot("empty" + scheme);

        facts.folds = folds(3);
        // The second fold becomes a portal, since it has an identifier and a folder elsewhere.
        // That leaves the first for the item count and the third for the tint.
        facts.folds[1]
            = { QUrl::fromLocalFile(QStringLiteral("/srv/Shared")), QUuid::createUuid(), QStringLiteral("Shared") };
        // Items and layouts are keyed by fold id, so the list of folds has to be final before
        // these are filled in.
        facts.items = { { facts.folds[0].id(), { FoldItem { {}, QStringLiteral("a"), {}, {} } } } };
        FoldLayout tinted = FoldLayout::make({ 0, 0, 200, 200 }, false);
        tinted.tint = FoldTint::orange;
        facts.layouts = { { facts.folds[2].id(), tinted } };
        facts.problems = { QStringLiteral("Brimcove cannot read the Desktop: permission denied.") };
        facts.desktopReadError = true;
        facts.iconsHidden = true;
        facts.undoable = true;
        facts.undoableCount = 2;
        changed();
        shoot("three-folds-problem" + scheme);

        // The panel stays open here; changed() alone takes it from three folds to forty, and the
        // problem and the hidden icons go with the cleared facts.
        facts = {};
        SetUp();
        facts.folds = folds(40);
        facts.foldsRaised = true;
        changed();
        shoot("forty-folds" + scheme);
    }
}

} // namespace

/*
 * Drives a fold's browser through real key and mouse events and checks what reaches the state, the
 * model, the files and the recorded hooks. The fixture writes six files, builds the model and the
 * view over them and then puts a browser into the view. Browsing state is shared: the tests read
 * selection and search from the same object the browser works on. Opening goes to a fake desktop
 * that records URLs and can refuse names. Focus and visibility settle in the event loop, so many
 * steps are followed by a pass of it.
 */
#include "UI/FoldViewFixture.h"

#include "App/RenameCommit.h"
#include "App/SettingsStore.h"
#include "UI/FoldView/FoldBrowser.h"
#include "UI/FoldView/FoldMenuButton.h"
#include "UI/FoldView/ItemArea.h"
#include "UI/FoldView/RenameField.h"
#include "UI/FoldView/ResizeGrip.h"
#include "UI/FoldView/SearchBar.h"
#include "UI/FoldView/ThumbnailGenerator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

using namespace std::chrono_literals;

namespace
{

// Records the keys that the fold view leaves to the panel window.
struct PanelKeys : QObject {
    QList<int> keys;
    // Returning false lets the event go on to the view, so watching changes nothing about how it
    // is handled.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

// The browser of the fold "Work" (a.txt to f.txt) in a real fold view, opening through a fake
// desktop.
class FoldBrowserTest : public FoldViewFixture
{
protected:
    // The files come before the model that shows them, and the view before the browser that is
    // built into it. The sync and the event loop pass at the end let the tests start from a
    // finished layout.
    void SetUp() override
    {
        FoldViewFixture::SetUp();
        tree().build(QStringLiteral(R"(
            Desktop/Brimcove/Work/a.txt
            Desktop/Brimcove/Work/b.txt
            Desktop/Brimcove/Work/c.txt
            Desktop/Brimcove/Work/d.txt
            Desktop/Brimcove/Work/e.txt
            Desktop/Brimcove/Work/f.txt
        )"));
        makeModel();
        // Counts each layout change and applies it to the real model, so a test can check both the
        // number of requests and the stored result.
        actions.updateLayout = [this](const std::function<void(FoldLayout&)>& change) {
            ++layoutUpdates;
            setLayout(QStringLiteral("Work"), change);
        };
        makeView(QStringLiteral("Work"));
        actions.commitRename = [this] { commitRename(*model, QStringLiteral("Work"), state); };
        browser = new FoldBrowser(*view, *model, state, actions, launches, {}, *thumbnailThreads);
        view->sync();
        QApplication::processEvents();
    }

    ItemArea* area() const { return browser->itemArea(); }
    QUrl item(const QString& name) const { return foldUrl(QStringLiteral("Work/") + name); }
    QList<QUrl> items(const QStringList& names) const
    {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << item(name);
        return urls;
    }
    // The first name becomes both lead and anchor, so the list must not be empty; the order of the
    // others has no effect, as they go into a set.
    void select(const QStringList& names)
    {
        ItemSelection selection;
        for (const QUrl& url : items(names))
            selection.items.insert(url);
        selection.lead = selection.anchor = item(names.front());
        state.setSelection(selection);
    }
    void focusArea()
    {
        area()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    FoldBrowser* browser = nullptr;
    std::unique_ptr<QThreadPool> thumbnailThreads = ThumbnailGenerator::makePool();
    QList<QUrl> opened;
    QSet<QString> refused;
    // Each URL is recorded before the answer is given, so a refused one appears in `opened` too.
    // The names in `refused` are looked up at the time of the launch and can be set late.
    LaunchQueue launches { [this](const QUrl& url) {
                              opened << url;
                              return !refused.contains(url.fileName());
                          },
        clock.scheduler(), 4, 250ms };
    int layoutUpdates = 0;
};

} // namespace

TEST_F(FoldBrowserTest, ArrowsMoveByTheColumnCountAndShiftExtends)
{
    focusArea();
    select({ "a.txt" });
    const int columns = area()->columns();
    // With a single column Down would just move to the next item, and the test could not tell it
    // from Right.
    ASSERT_GE(columns, 2);
    QTest::keyClick(area(), Qt::Key_Down);
    EXPECT_EQ(state.selection().lead, state.visible()[columns]);
    QTest::keyClick(area(), Qt::Key_Right, Qt::ShiftModifier);
    // With three columns, Down goes from a.txt to index 3, d.txt, and Shift+Right then selects
    // d.txt and e.txt.
    EXPECT_EQ(state.selection().ordered(state.visible()), state.visible().mid(columns, 2));
}

TEST_F(FoldBrowserTest, TypingOpensTheSearchBarWithTheCaretAfterTheText)
{
    focusArea();
    EXPECT_FALSE(browser->searchBar()->isVisible());
    // The key is sent to the item area, yet its letter has to end up in the field, which takes the
    // focus from there.
    QTest::keyClick(area(), Qt::Key_A, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_TRUE(browser->searchBar()->isVisible());
    QLineEdit* field = browser->searchBar()->field();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    // The caret must stand after the "a" with nothing selected, or the next keys would go in front
    // of it or replace it instead of giving "a.t".
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(view->focus(), FoldView::Field::search);
    QTest::keyClicks(field, QStringLiteral(".t"));
    EXPECT_EQ(state.search(), QStringLiteral("a.t"));
}

TEST_F(FoldBrowserTest, EscapeClearsTheSearchFirstAndOnlyThenReachesThePanel)
{
    PanelKeys panel;
    // An ignored key travels up from the focused child to its parents, so the filter on the view
    // sees just those that nothing inside it took.
    view->installEventFilter(&panel);
    focusArea();
    QTest::keyClicks(area(), QStringLiteral("b"));
    QLineEdit* field = browser->searchBar()->field();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(state.search(), QString());
    EXPECT_TRUE(area()->hasFocus());
    EXPECT_TRUE(panel.keys.isEmpty());
    QApplication::processEvents();
    EXPECT_FALSE(browser->searchBar()->isVisible());

    QTest::keyClicks(area(), QStringLiteral("c"));
    // Moves the focus back while the search text stays, so the next Escape comes from the item
    // area and not from the field.
    focusArea();
    QTest::keyClick(area(), Qt::Key_Escape);
    EXPECT_EQ(state.search(), QString());
    EXPECT_TRUE(panel.keys.isEmpty()) << "the first Escape only clears";
    QTest::keyClick(area(), Qt::Key_Escape);
    EXPECT_EQ(panel.keys, QList<int> { Qt::Key_Escape });
}

TEST_F(FoldBrowserTest, DeleteTrashesTheThreeSelectedInDisplayOrderAfterTheQuestion)
{
    focusArea();
    // Selected out of order on purpose: the expected list follows the display, not this order.
    select({ "e.txt", "a.txt", "c.txt" });
    QTest::keyClick(area(), Qt::Key_Delete);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(trashed.isEmpty());
    // Answer 0 is the first button and confirms; until then nothing may be trashed.
    questions[0].reply(0);
    EXPECT_EQ(trashed, (QStringList { "a.txt", "c.txt", "e.txt" }));
}

TEST_F(FoldBrowserTest, ReturnOpensThroughTheDesktopAndFlashesARefusal)
{
    focusArea();
    select({ "b.txt" });
    refused = { QStringLiteral("b.txt") };
    QTest::keyClick(area(), Qt::Key_Return);
    // The launch was tried although it was refused, and the flash below tells the user of the
    // failure.
    EXPECT_EQ(opened, items({ "b.txt" }));
    EXPECT_EQ(view->flash(), QStringLiteral("“b.txt” Did Not Open"));
}

TEST_F(FoldBrowserTest, TheActionsButtonAndItsMenuFollowTheSelection)
{
    select({ "a.txt", "b.txt", "c.txt" });
    QMenu menu;
    browser->fillFoldMenu(menu);
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("3 Selected Items")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Move 3 Items to Trash")));
    EXPECT_EQ(browser->menuButton()->accessibleName(), QStringLiteral("Actions for Work"));

    // Triggers the second entry of the View submenu, which the checks below expect to be the list
    // style.
    for (QAction* action : menu.actions())
        if (action->menu() && action->text() == QStringLiteral("View"))
            action->menu()->actions()[1]->trigger();
    EXPECT_EQ(layoutUpdates, 1);
    EXPECT_EQ(model->settings().layouts().value(QStringLiteral("Work")).style, FoldViewStyle::list);
    // The list style has one column, so this shows that the change came back from the model into
    // the item area.
    EXPECT_EQ(area()->columns(), 1);
}

TEST_F(FoldBrowserTest, ARenameThroughTheFieldRenamesTheFileAndSelectsIt)
{
    // F2 in the item area renames the lead item.
    focusArea();
    select({ "b.txt" });
    QTest::keyClick(area(), Qt::Key_F2);
    QApplication::processEvents();
    RenameField* field = browser->renameField();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("b.txt"));
    // Everything is selected so that the typing replaces the suffix as well as the stem.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("notes.md"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(item("b.txt").toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(item("notes.md").toLocalFile()));
    // The selection has to follow the file to its new URL, since the old one no longer names
    // anything.
    EXPECT_EQ(state.selection().items, QSet<QUrl> { item("notes.md") });
    EXPECT_EQ(browser->renameField(), nullptr);
}

TEST_F(FoldBrowserTest, ARenameToATakenNameLeavesBothFilesAndShowsTheModelsMessage)
{
    // Starts the rename through the commands, without the F2 key or a selection.
    browser->commands().beginRename(item("b.txt"));
    QApplication::processEvents();
    RenameField* field = browser->renameField();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("c.txt"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(item("b.txt").toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(item("c.txt").toLocalFile()));
    // The refusal comes as exactly one message, and `first` is its title.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, QStringLiteral("“b.txt” Was Not Renamed"));
}

TEST_F(FoldBrowserTest, TheScrollBarsArrowsAndTheResizeGripEachTakeTheirOwnClicks)
{
    // Large icons in a short panel: more items than it shows.
    setLayout(QStringLiteral("Work"), [](FoldLayout& layout) { layout.iconSize = FoldIconSize::large; });
    view->sync();
    QApplication::processEvents();
    QScrollBar* bar = area()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QWidget* grip = view->findChild<ResizeGrip*>();
    ASSERT_NE(grip, nullptr);
    // Both rectangles are mapped into the view's coordinates, as they could not be compared in
    // those of their own parents.
    const QRect barArea(bar->mapTo(view.get(), QPoint(0, 0)), bar->size());
    const QRect gripArea(grip->mapTo(view.get(), QPoint(0, 0)), grip->size());
    EXPECT_FALSE(barArea.intersects(gripArea)) << "the grip lies over the scroll bar";
    EXPECT_LE(barArea.bottom(), view->height() - ResizeGrip::footprint);

    // A click on the down arrow (the scroll bar's last points) scrolls and resizes nothing.
    const QSize size = view->size();
    // Half the bar's width from its left edge and 3 above its bottom row: for a bar 10 wide, that
    // is 5 to the right and 3 up.
    const QPoint arrow = barArea.bottomLeft() + QPoint(barArea.width() / 2, -3);
    ASSERT_EQ(view->childAt(arrow), bar);
    // The click goes to the window and not to the bar, so Qt itself picks the widget under the
    // point, and an overlapping grip would get it.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, arrow);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(view->size(), size);
    // The grip, below it, still takes its own.
    const QPoint corner = gripArea.center();
    // Only the hit target is checked here; the grip is not pressed.
    ASSERT_EQ(view->childAt(corner), grip);
}

// Saves two pictures beside the test program for looking at. The checks cover only that the images
// could be written, not what they show.
TEST_F(FoldBrowserTest, Screens)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/fold-browser");
    QDir().mkpath(folder);
    focusArea();
    // Each of the six names holds a "t", so the search bar is open while b.txt is selected and
    // c.txt is being renamed.
    QTest::keyClicks(area(), QStringLiteral("t"));
    select({ "b.txt" });
    browser->commands().beginRename(item("c.txt"));
    QApplication::processEvents();
    EXPECT_TRUE(view->grab().save(folder + QStringLiteral("/search-and-rename.png")));

    // Ends the rename before the second picture is set up, so the state holds only the new
    // selection.
    state.setRenaming(std::nullopt);
    select({ "a.txt", "b.txt", "c.txt" });
    QMenu menu;
    browser->fillFoldMenu(menu);
    // The menu is popped up and given an event loop pass so that it is laid out before it is
    // grabbed.
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(menu.grab().save(folder + QStringLiteral("/fold-menu.png")));
    menu.close();
}

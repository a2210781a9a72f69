/*
 * Drives a shown panel with synthetic mouse, key and close events and checks what it reports
 * through its callbacks, signals and state. A test starts from a fresh fixture, which puts a text
 * field and a press-counting widget into the panel and turns its click and cancel callbacks into
 * counters. Window levels, raising and previewing go to fakes whose records are read back. Much of
 * what is checked depends on order: renaming is set before the click, a drag needs a delivered
 * move event first, and deferred or animated changes are read after the event loop has run.
 */
#include "UI/Panels/FoldPanel.h"
#include "Support/FakePreview.h"
#include "Support/FakeWindowSystem.h"

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{
// Counts the presses that reach it, to show that a click committing a rename still arrives.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // The base handler is not called, because it would ignore the event; here the press stays
    // accepted and does not climb to the parent widgets.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The fakes are declared before the panel because its initialiser takes ports from them. Members
// are destroyed in reverse order, so the panel also goes before the fakes do.
struct PanelFixture {
    FakeWindowSystem ws;
    FakePreview preview;
    FoldPanel panel { Fold { QUrl::fromLocalFile(QStringLiteral("/tmp/Work")), std::nullopt, QStringLiteral("Work") },
        Rect { 100, 300, 340, 260 }, ws.windows(), preview.port() };
    QLineEdit* field = nullptr;
    PressCounter* item = nullptr;
    int outside = 0;
    int cancels = 0;

    PanelFixture()
    {
        auto* content = new QWidget;
        field = new QLineEdit(content);
        field->setGeometry(10, 10, 200, 24);
        item = new PressCounter(content);
        item->setGeometry(10, 60, 100, 40);
        panel.setContent(content);
        panel.onClickOutsideField = [this] { ++outside; };
        panel.onCancel = [this] { ++cancels; };
        panel.show();
        // The tests send events through windowHandle(), so the native window has to exist and be
        // exposed before a test body runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
};
} // namespace

TEST(FoldPanel, ClicksOutsideTheRenameFieldCommitAndStillArrive)
{
    // One press and release, with the number of outside-click callbacks it should cause.
    struct Case {
        bool renaming;
        Qt::MouseButton button;
        bool inField;
        int commits;
    };
    // A callback is due when a rename is running and the click misses the field, whichever button
    // is used. A right click on the item gives 0 without a rename and 1 with one.
    const Case cases[] = {
        { false, Qt::LeftButton, false, 0 },
        { false, Qt::LeftButton, true, 0 },
        { false, Qt::RightButton, false, 0 },
        { true, Qt::LeftButton, false, 1 },
        { true, Qt::LeftButton, true, 0 },
        { true, Qt::RightButton, false, 1 },
        { true, Qt::MiddleButton, false, 1 },
    };
    for (const Case& c : cases) {
        // A new fixture for each row starts both counters at zero and leaves no rename over from
        // the row before.
        PanelFixture f;
        if (c.renaming)
            f.panel.state().setRenaming(FoldBrowseState::RenameTarget::fold());
        QWidget* target = c.inField ? static_cast<QWidget*>(f.field) : f.item;
        // Window events need panel coordinates. The item's own centre is (49, 19), which is (59,
        // 79) within the content, and mapTo adds the content's offset in the panel.
        const QPoint at = target->mapTo(&f.panel, target->rect().center());
        QTest::mousePress(f.panel.windowHandle(), c.button, {}, at);
        QTest::mouseRelease(f.panel.windowHandle(), c.button, {}, at);
        EXPECT_EQ(f.outside, c.commits) << c.renaming << ' ' << c.button << ' ' << c.inField;
        if (!c.inField) {
            EXPECT_EQ(f.item->presses, 1);
        }
    }
}

TEST(FoldPanel, SecondPressOfADoubleClickCommitsToo)
{
    PanelFixture f;
    f.panel.state().setRenaming(FoldBrowseState::RenameTarget::fold());
    const QPoint at = f.item->mapTo(&f.panel, f.item->rect().center());
    QTest::mouseDClick(f.panel.windowHandle(), Qt::LeftButton, {}, at);
    // The fixture's callback just counts and does not end the rename, so the second press still
    // finds it running and is reported as well.
    EXPECT_GE(f.outside, 2);
}

TEST(FoldPanel, EscapeIsConsumedAsCancelAndOtherKeysPassOn)
{
    PanelFixture f;
    f.item->setFocusPolicy(Qt::StrongFocus);
    f.item->setFocus();
    // Escape that the focused view leaves alone climbs to the panel.
    QTest::keyClick(f.item, Qt::Key_Escape);
    EXPECT_EQ(f.cancels, 1);
    // Neither a plain letter nor Escape with Shift held may count as cancel, so the counter stays
    // at 1.
    QTest::keyClick(&f.panel, Qt::Key_A);
    QTest::keyClick(&f.panel, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(f.cancels, 1);
    // Escape taken by a view of the panel does not reach it.
    f.field->setFocus();
    // Returning true marks the key press as handled before the field sees it, so Qt does not offer
    // it to the parent widgets.
    struct Eat : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        }
    };
    Eat eat;
    f.field->installEventFilter(&eat);
    QTest::keyClick(f.field, Qt::Key_Escape);
    EXPECT_EQ(f.cancels, 1);
}

TEST(FoldPanel, ClosingDropsTheRenameAndKeepsThePanel)
{
    PanelFixture f;
    f.panel.state().setRenaming(FoldBrowseState::RenameTarget::fold());
    EXPECT_TRUE(f.panel.close());
    EXPECT_FALSE(f.panel.state().renaming());
    EXPECT_FALSE(f.panel.isVisible());
    // The panel is a plain member of the fixture, so deletion on close would free an object that
    // was not allocated with new.
    EXPECT_FALSE(f.panel.testAttribute(Qt::WA_DeleteOnClose));
}

TEST(FoldPanel, CaretGoesToTheEndOnTheNextPass)
{
    PanelFixture f;
    f.panel.activateWindow();
    // The emoji takes two UTF-16 units, so the text has size 11 and the caret must end at 11, not
    // 10.
    f.field->setText(QStringLiteral("Invoices 😀"));
    f.field->selectAll();
    f.field->setFocus();
    f.panel.moveCaretToEnd();
    // The selection is still there right after the call, which shows that the move is put off
    // until the event loop runs.
    EXPECT_TRUE(f.field->hasSelectedText());
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.field->hasSelectedText());
    EXPECT_EQ(f.field->cursorPosition(), f.field->text().size());
}

TEST(FoldPanel, LevelsAndFramesGoThroughTheWindowSystem)
{
    PanelFixture f;
    const QWindow* window = f.panel.windowHandle();
    EXPECT_EQ(f.ws.record->levels.value(window), FoldPanel::desktopLevel);
    f.panel.setLevel(WindowLevel::floating);
    EXPECT_EQ(f.ws.record->levels.value(window), WindowLevel::floating);
    f.panel.orderOut();
    // Wiping the recorded level proves that the later value is written by orderFront and is not
    // left over from setLevel.
    f.ws.record->levels[window] = 0;
    f.panel.orderFront();
    // Showing again writes the level before the window is mapped.
    EXPECT_EQ(f.ws.record->levels.value(window), WindowLevel::floating);
    EXPECT_EQ(f.ws.record->raised.back(), window);
    EXPECT_EQ(f.panel.frame(), (Rect { 100, 300, 340, 260 }));
    f.panel.setFrame(Rect { 100, 520, 340, 40 });
    EXPECT_EQ(f.panel.frame(), (Rect { 100, 520, 340, 40 }));
}

TEST(FoldPanel, AnimatedFrameTakesTheResizeTimeAndAnewChangeStopsIt)
{
    PanelFixture f;
    f.panel.setFrame(Rect { 100, 520, 340, 40 }, true);
    EXPECT_TRUE(f.panel.isAnimatingFrame());
    f.panel.setFrame(Rect { 100, 300, 340, 260 }, true);
    // Connected after the second change, so the count covers what is signalled from then on: one
    // finish, with the frame at the second target.
    int finished = 0;
    QObject::connect(&f.panel, &FoldPanel::frameAnimationFinished, [&] { ++finished; });
    QTest::qWait(int(FoldPanel::animationResizeTime.count()) + 150);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(f.panel.isAnimatingFrame());
    EXPECT_EQ(f.panel.frame(), (Rect { 100, 300, 340, 260 }));
}

TEST(FoldPanel, DragsTheItemsAsFilesOneDragAtATime)
{
    PanelFixture f;
    const QList<QUrl> urls { QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/c")) };
    // Without a left-button drag being delivered nothing starts.
    EXPECT_FALSE(f.panel.beginDrag(urls));

    int runs = 0;
    // Starts as true so that the final false can come only from the nested beginDrag call.
    bool secondStarted = true;
    // Takes the place of running the drag, so the test can inspect it and try a second one while
    // the first is still in progress.
    f.panel.runDrag = [&](QDrag& drag) {
        ++runs;
        EXPECT_EQ(drag.mimeData()->urls(), urls);
        EXPECT_TRUE(drag.mimeData()->hasFormat(QStringLiteral("text/uri-list")));
        EXPECT_EQ(drag.hotSpot(), QPoint(24, 24));
        EXPECT_EQ(drag.pixmap().deviceIndependentSize().toSize(), QSize(56, 56));
        EXPECT_TRUE(f.panel.state().dragging());
        secondStarted = f.panel.beginDrag(urls);
        return Qt::MoveAction;
    };
    int ended = 0;
    QObject::connect(&f.panel, &FoldPanel::dragEnded, [&] { ++ended; });
    const QPoint at = f.item->mapTo(&f.panel, f.item->rect().center());
    QTest::mousePress(f.panel.windowHandle(), Qt::LeftButton, {}, at);
    // Built by hand to carry the held left button: no button changed, but the left one is down,
    // which tells a drag from a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(8, 0)), QPointF(f.panel.mapToGlobal(at + QPoint(8, 0))),
        Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.panel.windowHandle(), &move);
    EXPECT_TRUE(f.panel.beginDrag(urls));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(secondStarted);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(f.panel.state().dragging());
    // A move result deletes nothing of ours; the next drag needs a new drag event.
    EXPECT_FALSE(f.panel.beginDrag(urls));
    QCoreApplication::sendEvent(f.panel.windowHandle(), &move);
    // An empty list is refused without using up the move event, since the next call succeeds on
    // that same event.
    EXPECT_FALSE(f.panel.beginDrag({}));
    EXPECT_TRUE(f.panel.beginDrag(urls));
    EXPECT_EQ(runs, 2);
}

TEST(FoldPanel, ClosingHandsThePreviewBack)
{
    PanelFixture f;
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
    f.panel.state().setVisible({ a });
    f.panel.state().setSelection(ItemSelection { { a }, a, a });
    int left = 0;
    f.panel.onPreviewLeft = [&] { ++left; };
    f.panel.togglePreview();
    // Stops here if the preview was not taken, since the checks after closing would then prove
    // nothing.
    ASSERT_TRUE(f.panel.controlsPreview());
    EXPECT_TRUE(f.preview.state->visible);
    f.panel.close();
    EXPECT_FALSE(f.panel.controlsPreview());
    EXPECT_FALSE(f.preview.state->visible);
    EXPECT_EQ(left, 1);
    // The owner must be cleared too, or the preview would keep pointing at a panel that has given
    // it up.
    EXPECT_EQ(f.preview.state->source.owner, nullptr);
}

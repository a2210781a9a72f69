/*
 * Exercises a whole FoldView from the outside: clicks, keys, drops and model changes go in, and
 * the visible widgets, the files on disk and the fixture's counters are read back. Most time-outs
 * run on the fixture's clock, which tests advance by hand, so their limits can be checked exactly;
 * the chevron's turn runs in real time. Folder trees are built before makeView(), which makes the
 * model if the test has not done so.
 */
#include "UI/FoldViewFixture.h"

#include "FoldView/FoldSurface.h"
#include "UI/FoldView/FoldHeader.h"
#include "UI/FoldView/NoticeView.h"
#include "UI/FoldView/RefusalBanner.h"
#include "UI/FoldView/ResizeGrip.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>

using namespace std::chrono_literals;

namespace
{

class FoldViewTest : public FoldViewFixture
{
protected:
    QString statusText() const { return view->header()->statusLabel()->text(); }
    bool exists(const QString& path) const { return QFile::exists(path); }

    // Sends one left-button event straight to the widget with a time stamp of the test's choosing,
    // so that click timing does not depend on how fast the test runs.
    static void mouse(QWidget* widget, QEvent::Type type, QPoint at, ulong time)
    {
        const bool press = type == QEvent::MouseButtonPress;
        // While pressing and moving, the left button is reported as held; a release reports no
        // button held.
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
            press || type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(widget, &event);
    }
};

} // namespace

TEST_F(FoldViewTest, CollapsingLeavesTheHeaderWhichStillTakesDrops)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/a.txt
        Desktop/b.txt
    )"));
    FoldView& shown = makeView(QStringLiteral("Work"));
    EXPECT_EQ(shown.header()->height(), 40);
    EXPECT_TRUE(shown.divider()->isVisible());
    EXPECT_TRUE(shown.contentArea()->isVisible());
    EXPECT_TRUE(shown.grip()->isVisible());
    // A square of 16 set 2 in from the corner: it starts at (282, 242) and ends 2 short of the
    // right and bottom edges of the 300 x 260 view.
    EXPECT_EQ(shown.grip()->geometry(), QRect(300 - 18, 260 - 18, 16, 16));

    // The click only calls toggleCollapse. The fixture's action flips the stored layout, and the
    // view has to follow that change through the model.
    QTest::mouseClick(shown.header()->chevron(), Qt::LeftButton);
    ASSERT_EQ(collapseToggles, 1);
    EXPECT_TRUE(shown.facts().collapsed);
    EXPECT_TRUE(shown.header()->isVisible());
    EXPECT_EQ(shown.header()->height(), 40);
    EXPECT_EQ(shown.header()->chevron()->accessibleName(), QStringLiteral("Expand Work"));
    for (QWidget* gone :
        std::initializer_list<QWidget*> { shown.divider(), shown.contentArea(), shown.grip(), shown.banner() })
        EXPECT_FALSE(gone->isVisible());

    // With the content hidden, the header is the only target left; the file must still land in the
    // fold.
    EXPECT_EQ(dropOn(shown.header(), { url(desktop() + QStringLiteral("/b.txt")) }), Qt::CopyAction);
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work/b.txt"))));
}

TEST_F(FoldViewTest, FilesDroppedOnAFoldMoveIntoItAsACopyForTheSource)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/
        Desktop/a.txt
        Desktop/b.txt
    )"));
    FoldView& shown = makeView(QStringLiteral("Work"));
    // An empty fold shows its notice in place of the browser, and that notice is also the drop
    // target below.
    EXPECT_EQ(shown.notice()->detail()->text(), QStringLiteral("Drag files here to keep them in this fold."));

    // The model moved the files: a source told "move" could delete what it still has.
    EXPECT_EQ(dropOn(shown.notice(),
                  { url(desktop() + QStringLiteral("/a.txt")), QUrl(QStringLiteral("https://example.org/x")),
                      url(desktop() + QStringLiteral("/b.txt")) }),
        Qt::CopyAction);
    // The web link between the two files is passed over without stopping the drop: the files
    // before and after it both arrive.
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work/a.txt"))));
    EXPECT_TRUE(exists(foldPath(QStringLiteral("Work/b.txt"))));
    EXPECT_FALSE(exists(desktop() + QStringLiteral("/a.txt")));
    // The view leaves the notice for the browser by itself once the fold has items.
    EXPECT_TRUE(shown.showsBrowser());
    EXPECT_EQ(statusText(), QStringLiteral("2 items"));
}

TEST_F(FoldViewTest, AnotherHostsFileIsRefusedAndNothingMoves)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/
        Desktop/a.txt
    )"));
    FoldView& shown = makeView(QStringLiteral("Work"));
    QUrl remote = url(desktop() + QStringLiteral("/a.txt"));
    // The path is one that exists here; the host alone makes it another machine's file. Ignoring
    // the host would move the local file of the same path.
    remote.setHost(QStringLiteral("otherhost"));
    EXPECT_EQ(dropOn(&shown, { remote }), Qt::IgnoreAction);
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a.txt")));
    EXPECT_FALSE(exists(foldPath(QStringLiteral("Work/a.txt"))));
    // Turned away silently: the count of refusals belongs to folds that take no drops, and no
    // message is shown either.
    EXPECT_EQ(shown.refusedDrops(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FoldViewTest, APortalRefusesDropsWithItsBannerForFiveSecondsAfterTheLast)
{
    tree().build(QStringLiteral(R"(
        Desktop/a.txt
        Shelf/kept.txt
    )"));
    makeModel();
    const Fold shelf = addPortal(QStringLiteral("Shelf"));
    FoldView& shown = makeView(shelf.id());
    const QUrl file = url(desktop() + QStringLiteral("/a.txt"));

    EXPECT_EQ(dropOn(&shown, { file }), Qt::IgnoreAction);
    EXPECT_TRUE(exists(desktop() + QStringLiteral("/a.txt")));
    EXPECT_EQ(shown.refusedDrops(), 1);
    EXPECT_TRUE(shown.banner()->isVisible());
    EXPECT_EQ(shown.banner()->label()->text(), RefusalBanner::text);
    EXPECT_EQ(statusText(), QStringLiteral("Does Not Accept Drops"));

    clock.advance(3s);
    // The second refusal starts the 5 s anew. It comes at 3 s, so the banner is still up at 7 s,
    // although the first refusal alone would have ended at 5 s, and it goes at 8 s.
    dropOn(&shown, { file });
    clock.advance(4s);
    EXPECT_TRUE(shown.banner()->isVisible()) << "held 5 s after the second refusal";
    clock.advance(1s);
    EXPECT_FALSE(shown.banner()->isVisible());
    EXPECT_EQ(statusText(), QStringLiteral("Portal \u00B7 1 item"));

    // Hidden and shown again long after: the refusal is over and does not come back.
    shown.hide();
    shown.show();
    EXPECT_FALSE(shown.banner()->isVisible());
    EXPECT_EQ(statusText(), QStringLiteral("Portal \u00B7 1 item"));

    // A refusal still held when the panel hides comes back with it, for a fresh 5 s.
    dropOn(&shown, { file });
    shown.hide();
    // Twice the holding time passes while hidden, and the refusal must survive it: the 5 s count
    // again only from the next show.
    clock.advance(10s);
    shown.show();
    EXPECT_TRUE(shown.banner()->isVisible());
    clock.advance(5s);
    EXPECT_FALSE(shown.banner()->isVisible());
}

TEST_F(FoldViewTest, ReturnOnTheDeniedNoticeTriesAgain)
{
    tree().build(QStringLiteral("Shelf/kept.txt"));
    // Set before the model is made, so the portal is denied as soon as the view opens.
    refuse(home() + QStringLiteral("/Shelf"), EACCES);
    makeModel();
    const Fold shelf = addPortal(QStringLiteral("Shelf"));
    FoldView& shown = makeView(shelf.id());
    QApplication::setActiveWindow(&shown);
    ASSERT_EQ(shown.content(), FoldContent::denied);
    EXPECT_EQ(shown.notice()->title()->text(), QStringLiteral("Access Denied"));
    EXPECT_TRUE(shown.notice()->retryButton()->isVisible());
    EXPECT_EQ(statusText(), QStringLiteral("No Access"));

    // Makes the folder readable again without telling the view; only the retry that Return sets
    // off can find that out.
    refusals.clear();
    QTest::keyClick(shown.notice(), Qt::Key_Return);
    EXPECT_EQ(shown.content(), FoldContent::browser);
    EXPECT_EQ(statusText(), QStringLiteral("Portal \u00B7 1 item"));
}

TEST_F(FoldViewTest, TheGripResizesWithinTheLimitsKeepingTheTopLeft)
{
    tree().build(QStringLiteral("Desktop/Brimcove/Work/"));
    FoldView& shown = makeView(QStringLiteral("Work"));
    // Kept as the fixed corner: both resizes below must leave it where it is.
    const QPoint topLeft = shown.geometry().topLeft();
    ResizeGrip* grip = shown.grip();
    const QPoint press = grip->rect().center();

    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, press);
    // Only the global position differs from the press, by (40, 30), so 300 x 260 becomes 340 x
    // 290. The local position stays put, as it would for a grip that travels with the corner.
    QMouseEvent grow(QEvent::MouseMove, QPointF(press), QPointF(grip->mapToGlobal(press) + QPoint(40, 30)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &grow);
    EXPECT_EQ(shown.geometry(), QRect(topLeft, QSize(340, 290)));
    // Past the minimum: stops there, top-left unmoved.
    QMouseEvent shrink(QEvent::MouseMove, QPointF(press), QPointF(grip->mapToGlobal(press) - QPoint(900, 900)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &shrink);
    // The floor is the minimum size makeView() sets on the view, not a number of the grip's own.
    EXPECT_EQ(shown.geometry(), QRect(topLeft, QSize(200, 140)));
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, press);
    // Two moves and one release: the end is reported once for the drag, not for each step.
    EXPECT_EQ(resizeEnds, 1);
    // A press and release without a move still ends once.
    QTest::mouseClick(grip, Qt::LeftButton);
    EXPECT_EQ(resizeEnds, 2);
}

TEST_F(FoldViewTest, NamesArePlainTextAndFlashesHoldTheStatusLine)
{
    // The folder's name looks like markup; a label left to detect the format itself could render
    // it as bold text and drop the tag.
    tree().build(QStringLiteral("Desktop/Brimcove/<b>x/a.txt"));
    FoldView& shown = makeView(QStringLiteral("<b>x"));
    EXPECT_EQ(shown.header()->nameLabel()->text(), QStringLiteral("<b>x"));
    EXPECT_EQ(shown.header()->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(shown.header()->statusLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(statusText(), QStringLiteral("1 item"));

    shown.showFlash(QStringLiteral("One"));
    // "One" would end at 5 s. "Two" replaces it at 3 s and must hold until 8 s, so a timer left
    // over from "One" would show up as a status line cleared too early. The steps of 4999 ms and 1
    // ms pin the end to the exact millisecond.
    clock.advance(3s);
    shown.showFlash(QStringLiteral("Two"));
    EXPECT_EQ(statusText(), QStringLiteral("Two"));
    clock.advance(4999ms);
    EXPECT_EQ(statusText(), QStringLiteral("Two"));
    clock.advance(1ms);
    EXPECT_EQ(statusText(), QStringLiteral("1 item"));

    // The settings button: with no settings to open, the hint flashes instead.
    shown.openFilesPrivacy();
    EXPECT_EQ(statusText(), QStringLiteral("Check the folder’s permissions in your file manager"));
}

TEST_F(FoldViewTest, HeaderClicksToggleRenameAndEscapeDoesNotCommit)
{
    tree().build(QStringLiteral("Desktop/Brimcove/Work/"));
    FoldView& shown = makeView(QStringLiteral("Work"));
    FoldHeader* header = shown.header();
    const QPoint onName = header->titleRow()->geometry().center();

    // A triple click: the first release toggles, the second press renames, the rest does nothing.
    for (const ulong time : { 1000ul, 1100ul, 1200ul }) {
        // The presses are stamped 1000, 1100 and 1200, with each release 10 later. No double-click
        // event is sent, so the header has only plain presses and their stamps to go by.
        mouse(header, QEvent::MouseButtonPress, onName, time);
        mouse(header, QEvent::MouseButtonRelease, onName, time + 10);
    }
    EXPECT_EQ(collapseToggles, 1);
    ASSERT_TRUE(state.renaming());
    EXPECT_EQ(state.draft(), QStringLiteral("Work"));
    // Renaming needs the keyboard, so the panel is asked for it, once for the whole triple click.
    EXPECT_EQ(keyRequests, 1);
    EXPECT_TRUE(header->renameField()->isVisible());
    EXPECT_EQ(header->renameField()->placeholderText(), QStringLiteral("Fold Name"));
    EXPECT_EQ(shown.focus(), FoldView::Field::name);

    QTest::keyClick(header->renameField(), Qt::Key_Escape);
    EXPECT_FALSE(state.renaming());
    // Escape ends the renaming in the state without going through commitRename.
    EXPECT_EQ(commits, 0);
    EXPECT_FALSE(header->renameField()->isVisible());
    EXPECT_EQ(state.draft(), QStringLiteral("Work")) << "Escape keeps the draft";

    // Leaving the field for another field of the panel commits, once.
    shown.beginFoldRename();
    // The letter lands behind the existing name, so the field must open with "Work" in it and the
    // cursor at its end, not with the text selected for replacement.
    QTest::keyClicks(header->renameField(), QStringLiteral("s"));
    EXPECT_EQ(state.draft(), QStringLiteral("Works"));
    shown.notice()->setFocus(Qt::TabFocusReason);
    // One commit for the whole departure. The fixture's commitRename clears the renaming state
    // itself, and a further loss of focus must not commit again.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(shown.focus(), FoldView::Field::notice);

    // Return commits once; the panel does not see the key.
    shown.beginFoldRename();
    QTest::keyClick(header->renameField(), Qt::Key_Return);
    // Return ends the editing and takes the focus away as well, yet the count rises only from 1 to
    // 2. The fixture never renames the folder, so the fold is still found as "Work" below.
    EXPECT_EQ(commits, 2);
    EXPECT_FALSE(state.renaming());

    // A press that moves more than 3 points hands the panel to the window manager, with no click.
    int moves = 0;
    // Assigned before makeView(), which passes the actions on when it builds the view and leaves
    // this one as it is.
    actions.moveWindow = [&moves] { ++moves; };
    // Deletes the first view, so `shown` and `header` must not be used from here on. `onName` is a
    // plain point and stays usable, as the new view gets the same geometry.
    FoldView& moving = makeView(QStringLiteral("Work"));
    const int toggles = collapseToggles;
    mouse(moving.header(), QEvent::MouseButtonPress, onName, 5000);
    // Exactly 3 is still a click in the making; the move to 4 crosses the limit. The release that
    // follows must then not toggle the fold.
    mouse(moving.header(), QEvent::MouseMove, onName + QPoint(3, 0), 5010);
    EXPECT_EQ(moves, 0);
    mouse(moving.header(), QEvent::MouseMove, onName + QPoint(4, 0), 5020);
    mouse(moving.header(), QEvent::MouseButtonRelease, onName + QPoint(4, 0), 5030);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(collapseToggles, toggles);
}

TEST_F(FoldViewTest, AFocusRequestForThisFoldFocusesTheNoticeAndIsCleared)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/
        Desktop/Brimcove/Other/
    )"));
    FoldView& shown = makeView(QStringLiteral("Work"));
    QApplication::setActiveWindow(&shown);
    model->setFocusRequest(QStringLiteral("Other"));
    // A request for another fold is neither followed nor cleared, so that fold's own view can
    // still find it.
    EXPECT_EQ(shown.focus(), std::nullopt);
    EXPECT_EQ(model->focusRequest(), QStringLiteral("Other"));

    model->setFocusRequest(QStringLiteral("Work"));
    // The fold is empty, so its notice is what takes the keyboard. The request is cleared once it
    // is met.
    EXPECT_EQ(shown.focus(), FoldView::Field::notice);
    EXPECT_TRUE(shown.notice()->hasFocus());
    EXPECT_FALSE(model->focusRequest());
}

TEST_F(FoldViewTest, TheChevronTurnsOverAFifthOfASecondOrAtOnceWithReduceMotion)
{
    tree().build(QStringLiteral("Desktop/Brimcove/Work/"));
    FoldView& shown = makeView(QStringLiteral("Work"));
    ChevronButton* chevron = shown.header()->chevron();
    EXPECT_EQ(chevron->rotation(), 0);
    EXPECT_EQ(chevron->toolTip(), QStringLiteral("Collapse"));

    setLayout(QStringLiteral("Work"), [](FoldLayout& layout) { layout.collapsed = true; });
    // Read straight after the layout change, before the event loop runs: the fold is collapsed
    // already, but the chevron has not reached -90 yet. The wait below runs in real time, not on
    // the fixture's clock.
    EXPECT_GT(chevron->rotation(), -90) << "turns over time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return chevron->rotation() == -90; }, 1000));

    display.setReduceMotion(true);
    setLayout(QStringLiteral("Work"), [](FoldLayout& layout) { layout.collapsed = false; });
    // Checked without any wait: with reduced motion the angle must be final by the time the layout
    // change returns.
    EXPECT_EQ(chevron->rotation(), 0);
}

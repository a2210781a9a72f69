#include "UI/Panels/FoldPanelController.h"

#include "App/ModelFixture.h"
#include "App/SettingsStore.h"
#include "Folds/DisplayLayout.h"
#include "Panels/WindowLevel.h"
#include "Support/FakePreview.h"
#include "Support/FakeWindowSystem.h"
#include "UI/FoldView/FoldBrowser.h"
#include "UI/FoldView/FoldView.h"
#include "UI/Panels/FoldPanel.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace
{
const QString alphaId = QStringLiteral("Alpha");
const QString betaId = QStringLiteral("Beta");
const QString gammaId = QStringLiteral("Gamma");

// The fake's one screen: 1280 x 800, a 30-point panel along the top.
const Rect firstVisible { 0, 0, 1280, 770 };

void destroyLater()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The panels of three folds over the real model, on the fake window system, preview and clock.
class FoldPanelControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        tree().build(QStringLiteral(R"(
            Desktop/Brimcove/Alpha/a.txt
            Desktop/Brimcove/Beta/b.txt
            Desktop/Brimcove/Gamma/c.txt
        )"));
    }

    void TearDown() override
    {
        controller.reset();
        destroyLater();
        ModelFixture::TearDown();
    }

    FoldPanelController& start()
    {
        if (!model)
            makeModel();
        FoldPanelServices services;
        services.open = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        services.reveal.openFolder = [](const QUrl&) { return true; };
        services.preview = preview.port();
        controller = std::make_unique<FoldPanelController>(*model, ws.windows(), clock.scheduler(), services);
        model->onChange = [this] {
            ++changes;
            controller->sync();
        };
        model->willHideFolds = [this] { controller->commitRenames(); };
        controller->sync();
        return *controller;
    }

    void setLayout(const QString& foldId, const FoldLayout& layout)
    {
        model->settings().updateLayouts([&](SettingsStore::FoldLayouts& layouts) { layouts.insert(foldId, layout); });
    }
    std::optional<FoldLayout> stored(const QString& foldId) const
    {
        const auto& layouts = model->settings().layouts();
        return layouts.contains(foldId) ? std::optional(layouts.value(foldId)) : std::nullopt;
    }
    FoldPanel& panel(const QString& foldId) const
    {
        FoldPanel* p = controller->panel(foldId);
        EXPECT_NE(p, nullptr) << foldId.toStdString();
        return *p;
    }
    // What a user drag does: the header starts the move, the window manager moves the window
    // while the button is down, and the button goes up.
    void dragTo(FoldPanel& p, const Rect& frame)
    {
        ws.record->buttonDown = true;
        p.startUserMove();
        p.setFrame(frame);
        Q_EMIT p.moved();
        clock.advance(120ms);
        Q_EMIT p.moved();
        ws.record->buttonDown = false;
        clock.advance(60ms);
    }
    // Every call the fake window system recorded so far.
    std::size_t windowCalls() const
    {
        return std::size_t(ws.record->levels.size()) + ws.record->raised.size() + ws.record->keyed.size();
    }

    FakeWindowSystem ws;
    FakePreview preview;
    QList<QUrl> opened;
    std::unique_ptr<FoldPanelController> controller;
};

} // namespace

TEST_F(FoldPanelControllerTest, OnePanelPerFoldWithItsViewTitleAndLevel)
{
    start();
    EXPECT_EQ(controller->panelsInFoldOrder().size(), 3);
    for (const QString& id : { alphaId, betaId, gammaId }) {
        FoldPanel& p = panel(id);
        EXPECT_EQ(p.windowTitle(), id);
        EXPECT_EQ(p.level(), FoldPanel::desktopLevel);
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(controller->foldIdOf(&p), id);
        auto* view = qobject_cast<FoldView*>(p.content());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->foldId(), id);
        EXPECT_NE(view->findChild<FoldBrowser*>(), nullptr);
        EXPECT_EQ(p.minimumSize(), QSize(200, 140));
    }

    // A vanished fold's panel is closed and destroyed later, never at once.
    QPointer<FoldPanel> gone = &panel(betaId);
    ASSERT_TRUE(QDir(foldPath(betaId)).removeRecursively());
    model->refresh();
    EXPECT_EQ(controller->panel(betaId), nullptr);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->isVisible());
    EXPECT_TRUE(controller->foldIdOf(gone).isEmpty());
    destroyLater();
    EXPECT_FALSE(gone);
    EXPECT_EQ(controller->panelsInFoldOrder(), (QList<FoldPanel*> { &panel(alphaId), &panel(gammaId) }));

    // A portal's panel is kept under its identifier and titled with the folder's name.
    ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/Projects")));
    ASSERT_TRUE(model->addPortal(url(home() + QStringLiteral("/Projects"))).has_value());
    const Fold portal = model->folds().last();
    ASSERT_TRUE(portal.portalID);
    EXPECT_TRUE(portal.id().startsWith(QStringLiteral("portal:")));
    EXPECT_EQ(panel(portal.id()).windowTitle(), QStringLiteral("Projects"));
}

TEST_F(FoldPanelControllerTest, ASyncThatChangesNothingMakesNoWindowCalls)
{
    start();
    const std::size_t before = windowCalls();
    int moves = 0;
    for (FoldPanel* p : controller->panelsInFoldOrder())
        QObject::connect(p, &FoldPanel::moved, p, [&moves] { ++moves; });
    controller->sync();
    controller->sync();
    EXPECT_EQ(windowCalls(), before);
    EXPECT_EQ(moves, 0);
}

TEST_F(FoldPanelControllerTest, LevelsFollowThePresentationAndRaisingHandsOverOnce)
{
    start();
    QSignalSpy raisedNow(controller.get(), &FoldPanelController::raisedNow);
    model->raiseFolds();
    for (FoldPanel* p : controller->panelsInFoldOrder()) {
        EXPECT_EQ(p->level(), WindowLevel::floating);
        EXPECT_EQ(ws.record->levels.value(p->windowHandle()), WindowLevel::floating);
    }
    EXPECT_EQ(raisedNow.size(), 1);
    controller->sync();
    EXPECT_EQ(raisedNow.size(), 1);

    model->lowerFolds();
    for (FoldPanel* p : controller->panelsInFoldOrder())
        EXPECT_EQ(p->level(), FoldPanel::desktopLevel);
    model->raiseFolds();
    EXPECT_EQ(raisedNow.size(), 2);
    model->lowerFolds();

    // Hidden: out of sight with the rename dropped, and the preview handed back.
    panel(alphaId).state().setRenaming(FoldBrowseState::RenameTarget::fold());
    panel(alphaId).state().setDraft(QStringLiteral("Dropped"));
    model->willHideFolds = [] {};
    model->toggleFoldsHidden();
    for (FoldPanel* p : controller->panelsInFoldOrder())
        EXPECT_FALSE(p->isVisible());
    EXPECT_FALSE(panel(alphaId).state().renaming());
    ASSERT_NE(fold(alphaId), nullptr);
    model->toggleFoldsHidden();
    for (FoldPanel* p : controller->panelsInFoldOrder()) {
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->level(), FoldPanel::desktopLevel);
    }

    // The preview a panel steers rises with it, just above it, and gets its level back when the
    // panel lets go of it.
    panel(alphaId).setControlsPreview(true);
    ASSERT_EQ(preview.state->level, WindowLevel::normal);
    model->raiseFolds();
    EXPECT_EQ(preview.state->level, WindowLevel::floating + 1);
    panel(alphaId).setControlsPreview(false);
    EXPECT_EQ(preview.state->level, WindowLevel::normal);
}

TEST_F(FoldPanelControllerTest, NewPanelsCascadeAndTheNinthLandsWhereTheFirstDid)
{
    for (int i = 0; i < 9; ++i)
        tree().build(QStringLiteral("Desktop/Brimcove/F%1/x.txt").arg(i));
    ASSERT_TRUE(QDir(foldPath(alphaId)).removeRecursively());
    ASSERT_TRUE(QDir(foldPath(betaId)).removeRecursively());
    ASSERT_TRUE(QDir(foldPath(gammaId)).removeRecursively());
    start();
    const QList<FoldPanel*> panels = controller->panelsInFoldOrder();
    ASSERT_EQ(panels.size(), 9);
    EXPECT_EQ(panels[0]->frame(), (Rect { 40, 770 - 40 - 260, 340, 260 }));
    EXPECT_EQ(panels[1]->frame(), (Rect { 68, 770 - 68 - 260, 340, 260 }));
    EXPECT_EQ(panels[8]->frame(), panels[0]->frame());
    EXPECT_EQ(controller->cascadedFrame(8), controller->cascadedFrame(0));
    EXPECT_TRUE(model->settings().layouts().isEmpty());
}

TEST_F(FoldPanelControllerTest, StoredLayoutsPlaceNewPanels)
{
    makeModel();
    const QString key = DisplayLayout::configurationKey({ Rect { 0, 0, 1280, 800 } });
    FoldLayout forThisScreen = FoldLayout::make({ 500, 100, 300, 300 }, false);
    forThisScreen.record({ 600, 200, 320, 280 }, key);
    forThisScreen.frame = { 500, 100, 300, 300 };
    setLayout(alphaId, forThisScreen);
    setLayout(betaId, FoldLayout::make({ 100, 100, 300, 300 }, true));
    // Its header lies on no screen: put 40 + 2 × 28 points inside the first screen, shrunk to fit.
    setLayout(gammaId, FoldLayout::make({ 5000, 5000, 1500, 900 }, false));
    const int writes = settingsWrites;
    start();

    EXPECT_EQ(panel(alphaId).frame(), (Rect { 600, 200, 320, 280 }));
    EXPECT_EQ(panel(betaId).frame(), (Rect { 100, 360, 300, 40 }));
    EXPECT_EQ(panel(betaId).minimumSize(), QSize(200, 40));
    EXPECT_EQ(panel(betaId).maximumSize(), QSize(QWIDGETSIZE_MAX, 40));
    EXPECT_EQ(panel(gammaId).frame(), (Rect { 96, 770 - 96 - 690, 1200, 690 }));
    EXPECT_EQ(settingsWrites, writes);
}

TEST_F(FoldPanelControllerTest, DamagedFramesFromThePreferencesAreNeverApplied)
{
    // Beyond double range in the file, and a finite size that stands on no screen: the stored
    // layouts do not decode. A size of zero or below decodes but is no frame. Either way the
    // panel is placed as new.
    for (const char* layouts : {
             R"({"Alpha":{"frame":[[1e400,0],[340,260]],"collapsed":false}})",
             R"({"Alpha":{"frame":[[0,0],[1e300,260]],"collapsed":false}})",
             R"({"Alpha":{"frame":[[0,0],[0,260]],"collapsed":false}})",
             R"({"Alpha":{"frame":[[0,0],[340,-260]],"collapsed":false}})",
         }) {
        controller.reset();
        model.reset();
        ASSERT_TRUE(domain->set(QStringLiteral("foldLayouts"), QByteArray(layouts)).has_value());
        start();
        EXPECT_EQ(panel(alphaId).frame(), controller->cascadedFrame(0)) << layouts;
    }

    // Not a number in memory (it could not be written either): placed as new, then a restore
    // holding one leaves the panel where it stands.
    controller.reset();
    model.reset();
    makeModel();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    setLayout(alphaId, FoldLayout::make({ nan, 100, 340, 260 }, false));
    start();
    EXPECT_EQ(panel(alphaId).frame(), controller->cascadedFrame(0));
    const Rect before = panel(betaId).frame();
    controller->restore({ { betaId, FoldLayout::make({ 10, nan, 340, 260 }, false) } });
    EXPECT_EQ(panel(betaId).frame(), before);
    EXPECT_FALSE(stored(betaId));
}

TEST_F(FoldPanelControllerTest, LayoutWritesCountOnlyWhatTheUserAndTheCommandsChanged)
{
    start();
    FoldPanel& a = panel(alphaId);

    int writes = settingsWrites;
    controller->save(&a); // the first save of a fold without a layout
    EXPECT_EQ(settingsWrites - writes, 1);
    writes = settingsWrites;
    controller->save(&a);
    EXPECT_EQ(settingsWrites - writes, 0);

    ws.record->reduceMotion = true;
    writes = settingsWrites;
    controller->toggleCollapse(alphaId);
    EXPECT_EQ(settingsWrites - writes, 1);
    writes = settingsWrites;
    controller->toggleCollapse(alphaId);
    EXPECT_EQ(settingsWrites - writes, 1);

    // A change of the view settings is always written, also one that changes nothing.
    writes = settingsWrites;
    controller->updateLayout(alphaId, [](FoldLayout&) {});
    EXPECT_EQ(settingsWrites - writes, 1);

    writes = settingsWrites;
    controller->cleanUp();
    EXPECT_LE(settingsWrites - writes, 3);
    EXPECT_GE(settingsWrites - writes, 1);
    writes = settingsWrites;
    controller->cleanUp();
    EXPECT_EQ(settingsWrites - writes, 0);

    writes = settingsWrites;
    controller->restore({ { alphaId, FoldLayout::make({ 300, 300, 340, 260 }, false) },
        { gammaId, FoldLayout::make({ 700, 300, 340, 260 }, true) },
        { QStringLiteral("Gone"), FoldLayout::make({ 0, 0, 340, 260 }, false) } });
    EXPECT_EQ(settingsWrites - writes, 2);

    // Screens changing and a panel put back on screen write nothing, however late the window
    // system reports the moves.
    writes = settingsWrites;
    ws.record->screens = { { Rect { 0, 0, 1024, 768 }, Rect { 0, 0, 1024, 740 } } };
    ws.changeScreens();
    for (FoldPanel* p : controller->panelsInFoldOrder())
        Q_EMIT p->moved();
    clock.advance(1s);
    EXPECT_EQ(settingsWrites - writes, 0);
}

TEST_F(FoldPanelControllerTest, FramesTheControllerSetsStartNoSnapAndAreNotSaved)
{
    start();
    FoldPanel& a = panel(alphaId);
    controller->save(&a);
    clock.advance(FoldPanelController::placingTime);
    const int writes = settingsWrites;

    // Collapse, animated: the moves come during and after the animation.
    controller->toggleCollapse(alphaId);
    EXPECT_TRUE(a.isAnimatingFrame());
    Q_EMIT a.moved();
    controller->save(&a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a.isAnimatingFrame(); }, 2000));
    EXPECT_EQ(a.frame().height, 40);
    EXPECT_EQ(a.maximumSize().height(), 40);
    Q_EMIT a.moved();
    EXPECT_EQ(settingsWrites - writes, 1); // the collapse itself

    // Right after, with no button down, the window manager places the frame it was given
    // elsewhere (a work area, a screen's edge): its answer, not the user's.
    a.setFrame(Rect { 500, 500, 340, 40 });
    Q_EMIT a.moved();
    clock.advance(1s);
    EXPECT_EQ(settingsWrites - writes, 1);
    EXPECT_EQ(a.frame(), (Rect { 500, 500, 340, 40 })) << "snapped";
}

TEST_F(FoldPanelControllerTest, TheWindowManagersOwnMovesAndResizesAreTheUsersAndSaved)
{
    start();
    FoldPanel& a = panel(alphaId);
    clock.advance(FoldPanelController::placingTime);
    const int writes = settingsWrites;
    const struct {
        const char* how;
        Rect to;
        bool buttonHeld;
        bool resized;
    } cases[] = {
        // A modifier and a left drag: the toolkit may hear of it only after the release.
        { "a move heard after the release", { 303, 297, 340, 260 }, false, false },
        // A modifier and a right drag.
        { "a resize while the button is down", { 303, 277, 373, 280 }, true, true },
        { "a keyboard move", { 603, 277, 373, 280 }, false, false },
    };
    int saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ws.record->buttonDown = c.buttonHeld;
        a.setFrame(c.to);
        if (c.resized)
            Q_EMIT a.resized();
        else
            Q_EMIT a.moved();
        if (c.buttonHeld) {
            EXPECT_EQ(settingsWrites - writes, saves) << "saved before the button went up";
            ws.record->buttonDown = false;
            clock.advance(FoldPanelController::snapPoll);
        }
        EXPECT_EQ(settingsWrites - writes, ++saves);
        // Snapped to the grid and the other panels, as a header drag is, and stored.
        EXPECT_NE(a.frame(), c.to);
        EXPECT_EQ(stored(alphaId)->frame, a.frame());
        if (c.resized) {
            EXPECT_EQ(a.frame().maxY(), c.to.maxY()) << "a resize keeps the top edge";
        }
        // The snapped frame's late report starts nothing more.
        Q_EMIT a.moved();
        clock.advance(1s);
        EXPECT_EQ(settingsWrites - writes, saves);
    }
}

TEST_F(FoldPanelControllerTest, AUserDragSnapsOnceAfterTheReleaseAndSavesOnce)
{
    start();
    FoldPanel& a = panel(alphaId);
    const int writes = settingsWrites;
    const int tasks = clock.pending();
    dragTo(a, Rect { 303, 297, 340, 260 });
    EXPECT_EQ(settingsWrites - writes, 1);
    // Snapped to the 20-point grid from the screen's margin.
    const Rect snapped = a.frame();
    EXPECT_NE(snapped, (Rect { 303, 297, 340, 260 }));
    EXPECT_EQ(stored(alphaId)->frame, snapped);
    ASSERT_TRUE(stored(alphaId) && stored(alphaId)->displays);
    EXPECT_EQ(stored(alphaId)->displays->size(), 1);
    EXPECT_EQ(clock.pending(), tasks);
    // The window system reports the snapped frame late: nothing more.
    Q_EMIT a.moved();
    clock.advance(1s);
    EXPECT_EQ(settingsWrites - writes, 1);

    // A second drag starts a new task.
    dragTo(a, Rect { 603, 297, 340, 260 });
    EXPECT_EQ(settingsWrites - writes, 2);
}

TEST_F(FoldPanelControllerTest, ASnapWaitsUntilTheToolkitKnowsWhereTheWindowWent)
{
    start();
    FoldPanel& a = panel(alphaId);
    const int writes = settingsWrites;
    // The window manager's move ended elsewhere than the toolkit has heard so far.
    ws.record->serverPlace = QRect(700, 100, 340, 260);
    dragTo(a, Rect { 303, 297, 340, 260 });
    EXPECT_EQ(settingsWrites, writes);
    a.setGeometry(*ws.record->serverPlace);
    clock.advance(60ms);
    EXPECT_EQ(settingsWrites - writes, 1);
    EXPECT_GE(a.geometry().x(), 690) << "snapped from where the window went";

    // A place that is never reported stops the wait after a second.
    ws.record->serverPlace = QRect(10, 10, 340, 260);
    dragTo(a, Rect { 603, 297, 340, 260 });
    clock.advance(500ms);
    EXPECT_EQ(settingsWrites - writes, 1);
    clock.advance(1s);
    EXPECT_EQ(settingsWrites - writes, 2);
}

TEST_F(FoldPanelControllerTest, ADragOntoADesktopWidgetEndsBesideIt)
{
    start();
    const Rect widget { 500, 200, 200, 200 };
    ws.record->widgetFrames = { widget };
    FoldPanel& a = panel(alphaId);
    dragTo(a, Rect { 450, 250, 340, 260 });
    EXPECT_FALSE(a.frame().intersects(widget));
    EXPECT_EQ(stored(alphaId)->frame, a.frame());
}

TEST_F(FoldPanelControllerTest, ACollapsedPanelSavesItsExpandedHeight)
{
    start();
    ws.record->reduceMotion = true;
    FoldPanel& a = panel(alphaId);
    a.setFrame(Rect { 100, 100, 340, 300 });
    controller->save(&a);
    controller->toggleCollapse(alphaId);
    EXPECT_EQ(a.frame(), (Rect { 100, 360, 340, 40 }));

    dragTo(a, Rect { 400, 500, 340, 40 });
    const Rect top = a.frame();
    EXPECT_EQ(stored(alphaId)->frame, (Rect { top.x, top.maxY() - 300, 340, 300 }));
    EXPECT_TRUE(stored(alphaId)->collapsed);

    // The grip resizes a collapsed panel: only its width snaps.
    const int writes = settingsWrites;
    a.setFrame(Rect { top.x, top.y, 333, 40 });
    controller->snap(&a, true);
    EXPECT_EQ(a.frame().height, 40);
    EXPECT_NE(a.frame().width, 333);
    EXPECT_EQ(settingsWrites - writes, 1);
    EXPECT_EQ(stored(alphaId)->frame.height, 300);

    // The snapshot holds the same; expanding opens downward from where it stands.
    EXPECT_EQ(controller->snapshot().value(alphaId), FoldLayout::make(stored(alphaId)->frame, true));
    controller->toggleCollapse(alphaId);
    EXPECT_EQ(a.frame(), stored(alphaId)->frame);
    EXPECT_EQ(a.minimumSize(), QSize(200, 140));
}

TEST_F(FoldPanelControllerTest, FocusExpandsKeysAndAsksForFocusWithoutChangingTheLevel)
{
    makeModel();
    // Connected before the views, which take the request and clear it.
    QStringList requests;
    QObject::connect(model.get(), &AppModel::focusRequestChanged, model.get(), [&] {
        if (model->focusRequest())
            requests << *model->focusRequest();
    });
    start();
    ws.record->reduceMotion = true;
    controller->toggleCollapse(betaId);
    ASSERT_TRUE(stored(betaId)->collapsed);
    controller->focus(betaId);
    EXPECT_FALSE(stored(betaId)->collapsed);
    EXPECT_EQ(panel(betaId).frame().height, 260);
    ASSERT_FALSE(ws.record->keyed.empty());
    EXPECT_EQ(ws.record->keyed.back().first, panel(betaId).windowHandle());
    // The view takes the request and clears it.
    EXPECT_EQ(requests, QStringList { betaId });
    EXPECT_EQ(panel(betaId).level(), FoldPanel::desktopLevel);
    controller->focus(QStringLiteral("Nothing"));
}

TEST_F(FoldPanelControllerTest, CollapsingAllAndAligning)
{
    start();
    ws.record->reduceMotion = true;
    controller->toggleAllCollapsed();
    for (const QString& id : { alphaId, betaId, gammaId })
        EXPECT_TRUE(stored(id)->collapsed);
    controller->toggleCollapse(betaId);
    controller->toggleAllCollapsed();
    for (const QString& id : { alphaId, betaId, gammaId })
        EXPECT_FALSE(stored(id)->collapsed);

    controller->toggleCollapse(gammaId);
    controller->cleanUp();
    const QList<FoldPanel*> panels = controller->panelsInFoldOrder();
    // In fold order, top-left first, each inside the first screen, the collapsed one 40 high.
    EXPECT_EQ(panels[0]->frame().minX(), panels[1]->frame().minX());
    EXPECT_GT(panels[0]->frame().maxY(), panels[1]->frame().maxY());
    EXPECT_EQ(panels[2]->frame().height, 40);
    for (FoldPanel* p : panels) {
        EXPECT_TRUE(firstVisible.intersected(p->frame()) == p->frame());
        ASSERT_TRUE(stored(p->foldID()) && stored(p->foldID())->displays);
        EXPECT_EQ(stored(p->foldID())->displays->size(), 1);
    }
}

TEST_F(FoldPanelControllerTest, TwoDisplayConfigurationsKeepTwoFramesForOneFold)
{
    start();
    FoldPanel& a = panel(alphaId);
    dragTo(a, Rect { 400, 300, 340, 260 });
    const Rect onFirst = a.frame();

    ws.record->screens = { { Rect { 0, 0, 1280, 800 }, firstVisible },
        { Rect { 1280, 0, 1920, 1080 }, Rect { 1280, 0, 1920, 1080 } } };
    model->raiseFolds();
    ws.changeScreens();
    EXPECT_FALSE(model->foldsRaised());
    EXPECT_EQ(a.frame(), onFirst); // no frame yet for this configuration
    dragTo(a, Rect { 1600, 300, 340, 260 });
    const Rect onSecond = a.frame();
    ASSERT_TRUE(stored(alphaId) && stored(alphaId)->displays);
    EXPECT_EQ(stored(alphaId)->displays->size(), 2);

    // A panel first saved on the second screen has no frame for the first screen alone: when
    // the second goes, it is put back inside the first, and that is not saved.
    dragTo(panel(betaId), Rect { 2400, 300, 340, 260 });
    const int writes = settingsWrites;
    ws.record->screens = { { Rect { 0, 0, 1280, 800 }, firstVisible } };
    ws.changeScreens();
    EXPECT_EQ(a.frame(), onFirst);
    EXPECT_EQ(panel(betaId).frame(), (Rect { 68, 770 - 68 - 260, 340, 260 }));
    EXPECT_EQ(settingsWrites, writes);
    ws.record->screens = { { Rect { 0, 0, 1280, 800 }, firstVisible },
        { Rect { 1280, 0, 1920, 1080 }, Rect { 1280, 0, 1920, 1080 } } };
    ws.changeScreens();
    EXPECT_EQ(a.frame(), onSecond);
}

TEST_F(FoldPanelControllerTest, RestoringLowersKeepsViewSettingsAndSnapshotsRoundTrip)
{
    start();
    ws.record->reduceMotion = true;
    FoldLayout tinted = FoldLayout::make({ 100, 100, 340, 260 }, false);
    tinted.tint = FoldTint::green;
    setLayout(alphaId, tinted);
    controller->toggleCollapse(betaId);
    const FoldPanelController::Layouts saved = controller->snapshot();
    EXPECT_EQ(saved.size(), 3);
    EXPECT_TRUE(saved.value(betaId).collapsed);
    EXPECT_EQ(saved.value(betaId).frame.height, 260);

    model->raiseFolds();
    controller->restore(
        { { alphaId, FoldLayout::make({ 600, 300, 340, 200 }, true) }, { betaId, saved.value(betaId) } });
    EXPECT_FALSE(model->foldsRaised());
    EXPECT_EQ(panel(alphaId).frame(), (Rect { 600, 460, 340, 40 }));
    EXPECT_EQ(panel(alphaId).maximumSize().height(), 40);
    EXPECT_EQ(stored(alphaId)->tint, FoldTint::green);
    EXPECT_EQ(stored(alphaId)->frame, (Rect { 600, 300, 340, 200 }));
    EXPECT_EQ(panel(betaId).frame().height, 40);
}

TEST_F(FoldPanelControllerTest, RenamingANewFoldFromItsPanel)
{
    start();
    ws.record->reduceMotion = true;
    controller->toggleCollapse(alphaId);
    controller->beginRename(alphaId);
    FoldPanel& a = panel(alphaId);
    EXPECT_FALSE(stored(alphaId)->collapsed);
    EXPECT_EQ(a.state().draft(), alphaId);
    EXPECT_EQ(a.state().renaming(), FoldBrowseState::RenameTarget::fold());
    EXPECT_EQ(ws.record->keyed.back().first, a.windowHandle());

    // Committed when the panel loses the keyboard; a second commit finds nothing to do.
    a.state().setDraft(QStringLiteral("Renamed"));
    Q_EMIT a.resignedKey();
    EXPECT_NE(fold(QStringLiteral("Renamed")), nullptr);
    ASSERT_NE(controller->panel(QStringLiteral("Renamed")), nullptr);
    EXPECT_EQ(controller->panel(alphaId), nullptr);
    controller->commitRenames();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FoldPanelControllerTest, AFoldRenamedFromInsideItsPanelsClickIsClosedSafely)
{
    start();
    QPointer<FoldPanel> a = &panel(alphaId);
    a->state().setDraft(QStringLiteral("Elsewhere"));
    a->state().setRenaming(FoldBrowseState::RenameTarget::fold());
    // The click outside the field commits from inside the panel's input filter; the rename
    // closes this very panel, and the click goes on being delivered to it.
    const QPoint inside(a->width() / 2, a->height() - 20);
    QTest::mousePress(a->windowHandle(), Qt::LeftButton, {}, inside);
    EXPECT_NE(controller->panel(QStringLiteral("Elsewhere")), nullptr);
    EXPECT_EQ(controller->panel(alphaId), nullptr);
    destroyLater();
    EXPECT_FALSE(a);
}

TEST_F(FoldPanelControllerTest, APanelWhoseDragRunsOutlivesItsFold)
{
    start();
    QPointer<FoldPanel> b = &panel(betaId);
    b->state().setDragging(true);
    ASSERT_TRUE(QDir(foldPath(betaId)).removeRecursively());
    model->refresh();
    destroyLater();
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->isVisible());
    b->state().setDragging(false);
    Q_EMIT b->dragEnded();
    destroyLater();
    EXPECT_FALSE(b);
}

TEST_F(FoldPanelControllerTest, DisplayPreferencesFollowTheWindowSystem)
{
    ws.record->compositing = false;
    ws.record->reduceMotion = true;
    start();
    EXPECT_TRUE(controller->display().reduceTransparency());
    EXPECT_TRUE(controller->display().reduceMotion());
    ws.record->compositing = true;
    ws.record->reduceMotion = false;
    ws.changeScreens();
    EXPECT_FALSE(controller->display().reduceTransparency());
    EXPECT_FALSE(controller->display().reduceMotion());
}

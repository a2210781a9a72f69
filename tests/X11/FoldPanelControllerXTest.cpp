#include "App/ModelFixture.h"
#include "Folds/DisplayLayout.h"
#include "Services/X11WindowSystem.h"
#include "Support/FakePreview.h"
#include "UI/FoldView/FoldHeader.h"
#include "UI/FoldView/FoldView.h"
#include "UI/FoldView/ItemArea.h"
#include "UI/FoldView/ResizeGrip.h"
#include "UI/Panels/FoldPanel.h"
#include "UI/Panels/FoldPanelController.h"
#include "X11/XApplication.h"

#include <QDir>

#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace
{
// The model's own test fixture, used from inside an X test: a temporary home with the folds.
struct ModelHost : ModelFixture {
    void TestBody() override { }
    using ModelFixture::clock;
    using ModelFixture::makeModel;
    using ModelFixture::model;
    using ModelFixture::settingsWrites;
    using ModelFixture::SetUp;
    using ModelFixture::TearDown;
    using ModelFixture::tree;
};

// Runs `arguments` of a program on the test's display; what it printed when it exited 0.
std::optional<QByteArray> outputOn(const QByteArray& display, const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(20'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

bool runOn(const QByteArray& display, const QString& program, const QStringList& arguments)
{
    return outputOn(display, program, arguments).has_value();
}
} // namespace

// The panels of the folds of a temporary home on a private X server with openbox.
class FoldPanelControllerX : public XApplication
{
protected:
    void SetUp() override
    {
        XApplication::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        host.SetUp();
        host.tree().build(QStringLiteral(R"(
            Desktop/Brimcove/Invoices/march.pdf
            Desktop/Brimcove/Photos/beach.jpg
            Desktop/Brimcove/Work/notes.txt
        )"));
        host.makeModel();
        windows = X11WindowSystem::make();
        // Every snap reads the desktop widgets once: they are both snap edges and obstacles.
        const auto widgetFrames = windows.widgetFrames;
        windows.widgetFrames = [this, widgetFrames] {
            ++widgetReads;
            return widgetFrames();
        };
    }

    void TearDown() override
    {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (host.model)
            host.TearDown();
        XApplication::TearDown();
    }

    void start()
    {
        FoldPanelServices services;
        services.open = [](const QUrl&) { return true; };
        services.reveal.openFolder = [](const QUrl&) { return true; };
        services.preview = preview.port();
        controller = std::make_unique<FoldPanelController>(*host.model, windows, Scheduler::live(), services);
        host.model->onChange = [this] { controller->sync(); };
        controller->sync();
        for (FoldPanel* panel : controller->panelsInFoldOrder())
            ASSERT_TRUE(runUntil([&] { return panel->windowHandle()->isExposed(); }, std::chrono::seconds(60)));
    }

    bool xdotool(const QStringList& arguments) { return runOn(display(), QStringLiteral("xdotool"), arguments); }
    // Where the server has the window now, on the root's axis; -1 when it cannot tell.
    int serverX(WId window)
    {
        const std::optional<QByteArray> shell = outputOn(display(), QStringLiteral("xdotool"),
            { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window) });
        for (const QByteArray& line : shell.value_or(QByteArray()).split('\n'))
            if (line.startsWith("X="))
                return line.mid(2).toInt();
        return -1;
    }

    ModelHost host;
    WindowSystem windows;
    FakePreview preview;
    int widgetReads = 0;
    std::unique_ptr<FoldPanelController> controller;
};

TEST_F(FoldPanelControllerX, DraggingAHeaderSnapsOnceAfterTheReleaseAndWritesOnce)
{
    start();
    FoldPanel* work = controller->panel(QStringLiteral("Work"));
    ASSERT_NE(work, nullptr);
    auto* view = qobject_cast<FoldView*>(work->content());
    ASSERT_NE(view, nullptr);
    // Openbox has placed and framed the panels: what it did is not the user's.
    runFor(std::chrono::milliseconds(500));
    const int writes = host.settingsWrites;
    EXPECT_EQ(widgetReads, 0);

    const QRect before = work->geometry();
    const QPoint grab = view->header()->mapToGlobal(QPoint(view->header()->width() / 2, 12));
    ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()) }));
    ASSERT_TRUE(xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") }));
    runFor(std::chrono::milliseconds(200));
    // Past the header's drag distance first, so that the window manager takes the move, then on.
    for (int step = 0; step < 15; ++step) {
        ASSERT_TRUE(xdotool(
            { QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("10"), QStringLiteral("0") }));
        runFor(std::chrono::milliseconds(40));
    }
    // A busy window manager may take the move late: the button stays down until it has. The
    // toolkit hears of the new place only after the release, so ask the server.
    ASSERT_TRUE(runUntil([&] { return serverX(work->winId()) > before.x() + 100; }, std::chrono::seconds(10)));
    EXPECT_EQ(host.settingsWrites, writes) << "saved before the release";
    ASSERT_TRUE(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    ASSERT_TRUE(runUntil([&] { return host.settingsWrites > writes; }, std::chrono::seconds(10)));
    // The snapped frame's own notifications come later; nothing more follows.
    runFor(std::chrono::milliseconds(800));

    EXPECT_EQ(host.settingsWrites - writes, 1);
    EXPECT_EQ(widgetReads, 1) << "one snap reads the widgets once";
    EXPECT_GT(work->geometry().x(), before.x() + 100);
    const FoldLayout stored = host.model->settings().layouts().value(QStringLiteral("Work"));
    EXPECT_EQ(stored.frame, work->frame());
    ASSERT_TRUE(stored.displays);
    EXPECT_TRUE(stored.displays->contains(controller->configuration()));

    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(shot.save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/fold-panels.png")));
}

TEST_F(FoldPanelControllerX, AWindowManagersModifierDragMovesAndResizesAndIsSaved)
{
    start();
    FoldPanel* work = controller->panel(QStringLiteral("Work"));
    ASSERT_NE(work, nullptr);
    // Openbox has placed the panels: that was not the user's.
    runFor(std::chrono::milliseconds(1200));
    EXPECT_FALSE(host.model->settings().layouts().contains(QStringLiteral("Work")));
    const int writes = host.settingsWrites;

    // Alt and a left drag moves the window, Alt and a right drag resizes it from the nearest
    // corner; the window manager holds the pointer throughout.
    const struct {
        const char* how;
        QString button;
        QPoint from; // in the panel
        QPoint by;
    } drags[] = {
        { "Alt and a left drag", QStringLiteral("1"), QPoint(170, 150), QPoint(220, 130) },
        { "Alt and a right drag", QStringLiteral("3"), QPoint(300, 220), QPoint(90, 60) },
    };
    int saves = 0;
    for (const auto& d : drags) {
        SCOPED_TRACE(d.how);
        const QRect before = work->geometry();
        const QPoint start = work->mapToGlobal(d.from);
        ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y()) }));
        ASSERT_TRUE(xdotool({ QStringLiteral("keydown"), QStringLiteral("alt") }));
        ASSERT_TRUE(xdotool({ QStringLiteral("mousedown"), d.button }));
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = start + d.by * step / 10;
            ASSERT_TRUE(xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) }));
            runFor(std::chrono::milliseconds(30));
        }
        ASSERT_TRUE(xdotool({ QStringLiteral("mouseup"), d.button }));
        ASSERT_TRUE(xdotool({ QStringLiteral("keyup"), QStringLiteral("alt") }));
        ++saves;
        ASSERT_TRUE(runUntil([&] { return host.settingsWrites - writes >= saves; }, std::chrono::seconds(10)))
            << "not saved";
        runFor(std::chrono::milliseconds(800));
        EXPECT_EQ(host.settingsWrites - writes, saves) << "saved more than once";
        const FoldLayout stored = host.model->settings().layouts().value(QStringLiteral("Work"));
        EXPECT_EQ(stored.frame, work->frame());
        EXPECT_NE(work->geometry(), before);
        if (d.button == QStringLiteral("3")) {
            EXPECT_GT(work->width(), before.width() + 40);
            EXPECT_EQ(work->geometry().topLeft(), before.topLeft()) << "resized from the bottom-right corner";
        } else {
            EXPECT_EQ(work->size(), before.size());
        }
    }
    // The next start opens it where the user left it.
    const Rect left = work->frame();
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start();
    EXPECT_EQ(controller->panel(QStringLiteral("Work"))->frame(), left);
}

TEST_F(FoldPanelControllerX, APanelScrolledToItsEndKeepsItsArrowAndGripApart)
{
    QString files;
    for (int i = 1; i <= 40; ++i)
        files += QStringLiteral("Desktop/Brimcove/Archive/scan %1.pdf\n").arg(i, 2, 10, QLatin1Char('0'));
    host.tree().build(files);
    host.model->refresh();
    start();
    FoldPanel* archive = controller->panel(QStringLiteral("Archive"));
    ASSERT_NE(archive, nullptr);
    auto* area = archive->findChild<ItemArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(runUntil([&] { return bar->isVisible() && bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    runFor(std::chrono::milliseconds(300));
    const QRect barArea(bar->mapTo(archive, QPoint(0, 0)), bar->size());
    EXPECT_LE(barArea.bottom(), archive->height() - ResizeGrip::footprint);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(archive->grab().save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/panel-scrolled-to-end.png")));
}

// Two monitors on one X screen, made before the application connects.
class FoldPanelControllerTwoMonitorsX : public FoldPanelControllerX
{
protected:
    FoldPanelControllerTwoMonitorsX()
    {
        beforeApplication = [this] {
            split = runOn(display(), QStringLiteral("xrandr"),
                        { QStringLiteral("--setmonitor"), QStringLiteral("left"), QStringLiteral("640/169x800/211+0+0"),
                            QStringLiteral("none") })
                && runOn(display(), QStringLiteral("xrandr"),
                    { QStringLiteral("--setmonitor"), QStringLiteral("right"), QStringLiteral("640/169x800/211+640+0"),
                        QStringLiteral("none") });
        };
    }

    bool split = false;
};

TEST_F(FoldPanelControllerTwoMonitorsX, APanelOnTheSecondMonitorStaysAndIsStoredForBoth)
{
    if (QGuiApplication::screens().size() < 2)
        GTEST_SKIP() << "The toolkit sees one screen on this server (monitors set: " << split << ")";
    // The server's own monitor may stay listed beside the two halves.
    const std::vector<ScreenFrames> screens = windows.screens();
    const auto right = std::ranges::find_if(screens, [](const ScreenFrames& s) { return s.frame.minX() >= 640; });
    ASSERT_NE(right, screens.end());
    const Rect second = right->visibleFrame;
    FoldLayout layout = FoldLayout::make({ second.minX() + 60, second.minY() + 200, 340, 260 }, false);
    host.model->settings().updateLayouts(
        [&](SettingsStore::FoldLayouts& layouts) { layouts.insert(QStringLiteral("Work"), layout); });
    start();
    FoldPanel* work = controller->panel(QStringLiteral("Work"));
    EXPECT_EQ(work->frame(), layout.frame);
    controller->save(work);
    const FoldLayout stored = host.model->settings().layouts().value(QStringLiteral("Work"));
    ASSERT_TRUE(stored.displays);
    EXPECT_EQ(stored.displays->firstKey().count(QLatin1Char('|')), qsizetype(screens.size()) - 1);

    // The right half goes: the panel's header is reachable nowhere, so it comes back inside the
    // first screen, and that is not saved.
    const int writes = host.settingsWrites;
    host.model->settings().updateLayouts([&](SettingsStore::FoldLayouts& layouts) {
        layouts.insert(QStringLiteral("Work"), FoldLayout::make({ 5000, 200, 340, 260 }, false));
    });
    work->setFrame({ 5000, 200, 340, 260 });
    ASSERT_TRUE(
        runOn(display(), QStringLiteral("xrandr"), { QStringLiteral("--delmonitor"), QStringLiteral("right") }));
    ASSERT_TRUE(runUntil([&] { return work->frame().maxX() <= 1280; }, std::chrono::seconds(10)));
    runFor(std::chrono::milliseconds(300));
    EXPECT_EQ(host.settingsWrites - writes, 1); // the layout this test stored
}

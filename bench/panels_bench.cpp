// A sync of the fold panels that changes nothing, against one pass over the fold identifiers and
// their stored layouts: what such a sync has to read at the least. Then one file added to or taken
// from one of 50 folds of 1,000 items, from the watcher's report until the event loop is idle,
// with all 50 panels shown against the same with only that fold's panel shown.
#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "BenchRatio.h"
#include "BenchServices.h"
#include "Panels/FoldBrowseState.h"
#include "Panels/ScreenSpace.h"
#include "UI/FoldView/FoldBrowser.h"
#include "UI/FoldView/FoldView.h"
#include "UI/FoldView/ThumbnailGenerator.h"
#include "UI/Panels/FoldPanelController.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>

#include <cstdio>

namespace
{

constexpr int foldCount = 200;

// A window system that answers for one 1280 x 800 screen and does nothing.
WindowSystem inertWindows()
{
    const QRect first(0, 0, 1280, 800);
    WindowSystem windows;
    windows.applyLevel = [](QWindow*, int) {};
    windows.raiseInLayer = [](QWindow*) {};
    windows.makeKey = [](QWindow*, uint32_t) {};
    windows.activeWindow = [] { return ActiveWindow::none; };
    windows.screens = [] {
        return std::vector<ScreenFrames> { { Rect { 0, 0, 1280, 800 }, Rect { 0, 0, 1280, 770 } } };
    };
    windows.mainScreen = [] { return std::optional<std::size_t>(0); };
    windows.onScreensChanged = [](QObject*, std::function<void()>) {};
    windows.toNative = [first](const Rect& rect) { return ScreenSpace::toNative(rect, first); };
    windows.fromNative = [first](const QRect& rect) { return ScreenSpace::fromNative(rect, first); };
    windows.buttonDown = [] { return false; };
    windows.placeOnServer = [](QWindow*) { return std::optional<QRect>(); };
    windows.widgetFrames = [] { return std::vector<Rect>(); };
    windows.reduceMotion = [] { return true; };
    windows.compositing = [] { return false; };
    return windows;
}

FoldPanelServices quietServices()
{
    FoldPanelServices services;
    services.open = [](const QUrl&) { return true; };
    services.reveal.openFolder = [](const QUrl&) { return true; };
    services.preview.exists = [] { return false; };
    return services;
}

struct Fixture {
    BenchServices::ModelHome home { foldCount, 1 };
    AppModel* model = home.model.get();
    std::unique_ptr<FoldPanelController> controller;

    Fixture()
    {
        model->start();
        SettingsStore::FoldLayouts layouts;
        for (int i = 0; i < foldCount; ++i)
            layouts.insert(QStringLiteral("Fold %1").arg(i),
                FoldLayout::make(Rect { 40.0 + (i % 20) * 30, 100.0 + (i / 20) * 20, 340, 260 }, i % 3 == 0));
        model->settings().setLayouts(layouts);

        controller = std::make_unique<FoldPanelController>(*model, inertWindows(), Scheduler::live(), quietServices());
        controller->sync();
    }
};

constexpr int changeFolds = 50;
constexpr int changeItems = 1000;

// 50 folds of 1,000 items under a watcher that covers every folder, so that a report re-reads
// only the folder it names; with every fold's panel, or with the first fold's view alone.
struct ChangeFixture {
    BenchServices::ModelHome home;
    AppModel* model;
    QString changing; // the file that comes and goes in the first fold, as the watcher names it
    std::unique_ptr<FoldPanelController> controller;
    // The first fold's view without the others.
    std::unique_ptr<QThreadPool> threads = ThumbnailGenerator::makePool();
    DisplayAccessibility display;
    FoldBrowseState state;
    LaunchQueue launches { [](const QUrl&) { return true; }, Scheduler::live() };
    std::unique_ptr<FoldView> alone;

    explicit ChangeFixture(bool allPanels)
        : home(changeFolds, changeItems, true)
        , model(home.model.get())
    {
        model->start();
        const QString first = QDir(home.root.path() + QStringLiteral("/Desktop/Brimcove/Fold 0")).canonicalPath();
        changing = first + QStringLiteral("/new arrival.txt");
        if (allPanels) {
            controller
                = std::make_unique<FoldPanelController>(*model, inertWindows(), Scheduler::live(), quietServices());
            model->onChange = [this] { controller->sync(); };
            controller->sync();
        } else {
            alone = std::make_unique<FoldView>(
                *model, QStringLiteral("Fold 0"), state, FoldActions {}, display, Scheduler::live());
            new FoldBrowser(*alone, *model, state, FoldActions {}, launches, {}, *threads);
            alone->resize(340, 260);
            alone->sync();
            alone->show();
        }
        idle();
    }

    static void idle()
    {
        QEventLoop loop;
        for (int i = 0; i < 100 && loop.processEvents(QEventLoop::AllEvents); ++i) { }
    }
};

// Made after the application and destroyed before it: the panels are widgets.
std::unique_ptr<ChangeFixture> allPanels;
std::unique_ptr<ChangeFixture> onePanel;

void change(benchmark::State& run, ChangeFixture& f)
{
    bool present = QFile::exists(f.changing);
    for (auto _ : run) {
        run.PauseTiming();
        if (present)
            QFile::remove(f.changing);
        else
            QFile(f.changing).open(QIODevice::WriteOnly);
        present = !present;
        run.ResumeTiming();
        f.home.changed({ f.changing }, false);
        ChangeFixture::idle();
    }
    if (f.model->items().value(QStringLiteral("Fold 0")).size() != changeItems + (present ? 1 : 0))
        run.SkipWithError("the fold did not show the change");
}

void changeWithAllPanels(benchmark::State& run)
{
    change(run, *allPanels);
}

void changeWithOnePanel(benchmark::State& run)
{
    change(run, *onePanel);
}

// Made after the application and destroyed before it: the panels are widgets.
std::unique_ptr<Fixture> made;

Fixture& fixture()
{
    return *made;
}

void sync(benchmark::State& run)
{
    for (auto _ : run)
        fixture().controller->sync();
}

void readIdsAndLayouts(benchmark::State& run)
{
    for (auto _ : run) {
        const SettingsStore::FoldLayouts& layouts = fixture().model->settings().layouts();
        for (const Fold& fold : fixture().model->folds()) {
            const auto layout = layouts.constFind(fold.id());
            benchmark::DoNotOptimize(layout);
        }
    }
}

} // namespace

BENCHMARK(sync);
BENCHMARK(readIdsAndLayouts);
BENCHMARK(changeWithAllPanels)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(changeWithOnePanel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    drawWidgetsOffscreen();
    QApplication app(argc, argv);
    made = std::make_unique<Fixture>();
    allPanels = std::make_unique<ChangeFixture>(true);
    onePanel = std::make_unique<ChangeFixture>(false);
    const auto seconds = runBenchmarks(argc, argv);
    onePanel.reset();
    allPanels.reset();
    made.reset();
    const auto ratio = ratioOf(seconds, "sync", "readIdsAndLayouts");
    const auto change = ratioOf(seconds, "changeWithAllPanels", "changeWithOnePanel");
    if (!ratio || !change)
        return 1;
    std::printf("sync folds=%d ratio=%.2f\n", foldCount, *ratio);
    std::printf("panels change folds=%d ratio=%.2f\n", changeFolds, *change);
    return 0;
}

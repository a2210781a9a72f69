// A sync of the fold panels that changes nothing, against one pass over the fold identifiers and
// their stored layouts: what such a sync has to read at the least.
#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "BenchRatio.h"
#include "BenchServices.h"
#include "Panels/ScreenSpace.h"
#include "UI/Panels/FoldPanelController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

        FoldPanelServices services;
        services.open = [](const QUrl&) { return true; };
        services.reveal.openFolder = [](const QUrl&) { return true; };
        services.preview.exists = [] { return false; };
        controller = std::make_unique<FoldPanelController>(*model, inertWindows(), Scheduler::live(), services);
        controller->sync();
    }
};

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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    made = std::make_unique<Fixture>();
    const auto seconds = runBenchmarks(argc, argv);
    made.reset();
    const auto ratio = ratioOf(seconds, "sync", "readIdsAndLayouts");
    if (!ratio)
        return 1;
    std::printf("sync folds=%d ratio=%.2f\n", foldCount, *ratio);
    return 0;
}

// The tidy window opening on a ready plan of many moves, against a stock list view over the same
// names: the plan is one list with one delegate, so its rows cost only what shows.
#include "App/AppModel.h"
#include "App/TidyPreviewController.h"
#include "BenchRatio.h"
#include "BenchServices.h"
#include "UI/TidyPreview/TidyPreviewWindow.h"

#include <QApplication>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int moveCount = 5000;

struct Fixture {
    QTemporaryDir root;
    std::unique_ptr<PreferencesDomain> domain;
    std::unique_ptr<AppModel> model;
    TidyPhase::Preview plan;
    QStringList names;

    Fixture()
    {
        const QString home = root.path();
        BenchServices::useHome(home);
        domain = std::make_unique<PreferencesDomain>(home + QStringLiteral("/.config/brimcove/bench.json"));
        AppModel::Environment environment = RealEnvironment::make();
        environment.preferences = domain.get();
        auto made = AppModel::make(std::move(environment), BenchServices::inert(), BenchServices::icons(*domain),
            BenchServices::widgets(*domain));
        if (!made)
            std::abort();
        model = std::move(*made);
        for (int i = 0; i < moveCount; ++i) {
            const QString name = QStringLiteral("Scan of the signed contract, page %1.pdf").arg(i + 1);
            plan.moves.append({ QUrl::fromLocalFile(home + QStringLiteral("/Desktop/") + name),
                QUrl::fromLocalFile(home + QStringLiteral("/Desktop/Brimcove/Documents/") + name),
                QStringLiteral("Documents") });
            names.append(name);
        }
    }
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void showTidyWindow(benchmark::State& run)
{
    for (auto _ : run) {
        TidyPreviewWindow window(new TidyPreviewController(*fixture().model, fixture().plan, {}));
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}

void showListView(benchmark::State& run)
{
    for (auto _ : run) {
        QStringListModel model(fixture().names);
        QListView view;
        view.setModel(&model);
        view.resize(TidyPreviewWindow::windowWidth, TidyPreviewWindow::listHeight);
        view.show();
        benchmark::DoNotOptimize(view.grab());
    }
}

BENCHMARK(showTidyWindow)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(showListView)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    drawWidgetsOffscreen();
    QApplication app(argc, argv);
    fixture();
    const auto seconds = runBenchmarks(argc, argv);
    const auto ratio = ratioOf(seconds, "showTidyWindow", "showListView");
    if (!ratio)
        return 1;
    std::printf("preview moves=%d ratio=%.2f\n", moveCount, *ratio);
    return 0;
}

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

#include <cstdio>

namespace
{

constexpr int moveCount = 5000;

// The plan and the plain names are filled in the same loop, so both contenders show the same 5,000
// names in the same order.
struct Fixture {
    BenchServices::ModelHome home { 0, 0 };
    TidyPhase::Preview plan;
    QStringList names;

    Fixture()
    {
        const QString root = home.root.path();
        for (int i = 0; i < moveCount; ++i) {
            const QString name = QStringLiteral("Scan of the signed contract, page %1.pdf").arg(i + 1);
            // The URLs are composed as text under the temporary home; no file is created for them
            // here.
            plan.moves.append({ QUrl::fromLocalFile(root + QStringLiteral("/Desktop/") + name),
                QUrl::fromLocalFile(root + QStringLiteral("/Desktop/Brimcove/Documents/") + name),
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

// Each iteration builds, shows and destroys a whole window with a new controller, so the time
// covers opening from nothing and not a repaint.
void showTidyWindow(benchmark::State& run)
{
    for (auto _ : run) {
        TidyPreviewWindow window(new TidyPreviewController(*fixture().home.model, fixture().plan, {}));
        window.show();
        // show() alone leaves painting to the event loop, which does not run here. grab() renders
        // the widget into a pixmap at once, so layout and drawing fall within the measured time.
        benchmark::DoNotOptimize(window.grab());
    }
}

void showListView(benchmark::State& run)
{
    for (auto _ : run) {
        // Declared before the view, so that the view is destroyed first and does not outlive its
        // model.
        QStringListModel model(fixture().names);
        QListView view;
        view.setModel(&model);
        // A view paints the rows that fit into it, so the stock view gets the dimensions of the
        // tidy window's list to make the work comparable.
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
    // QApplication chooses its platform plugin while it is constructed, so this has to come first.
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

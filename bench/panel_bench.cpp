// Opening the tray panel over 200 folds, the model's refresh included, until its first frame
// is painted, against a plain menu of 200 entries shown until its first frame is painted; then
// the refresh and the showing each against the same menu.
#include "App/AppModel.h"
#include "BenchRatio.h"
#include "BenchServices.h"
#include "UI/MenuBar/StatusPopover.h"

#include <QApplication>
#include <QMenu>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace
{

constexpr int foldCount = 200;

// Waits until `widget` has painted a frame since the last call.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget& widget) { widget.installEventFilter(this); }

    void wait()
    {
        while (!m_painted)
            QApplication::processEvents(QEventLoop::AllEvents);
        m_painted = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

struct Fixture {
    BenchServices::ModelHome home { foldCount, 3 };
    AppModel* model = home.model.get();
    std::unique_ptr<StatusPopover> popover;

    Fixture()
    {
        model->refresh();
        popover = std::make_unique<StatusPopover>(*model, nullptr,
            StatusPopoverSetup {
                .clock = Scheduler::live(),
                .iconGeometry = [] { return QRect(1200, 0, 22, 22); },
                .makeActions = [] { return StatusPanelActions {}; },
            });
        // The panel is made once, at the first opening, and kept.
        popover->show();
        popover->close();
    }
};

// Made and ended inside main(), while the application object lives.
std::unique_ptr<Fixture> theFixture;

Fixture& fixture()
{
    return *theFixture;
}

// Times `show` until the panel's first frame is painted, closing it between runs.
void timeShowing(benchmark::State& run, const std::function<void(StatusPopover&)>& show)
{
    Fixture& f = fixture();
    FirstFrame painted(*f.popover->panel());
    for (auto _ : run) {
        show(*f.popover);
        painted.wait();
        run.PauseTiming();
        f.popover->close();
        QApplication::processEvents();
        run.ResumeTiming();
    }
}

void openPanel(benchmark::State& run)
{
    timeShowing(run, [](StatusPopover& popover) { popover.show(); });
}

void showMenu(benchmark::State& run)
{
    QMenu menu;
    for (int i = 0; i < foldCount; ++i)
        menu.addAction(QStringLiteral("Fold %1").arg(i));
    FirstFrame painted(menu);
    for (auto _ : run) {
        menu.popup(QPoint(100, 30));
        painted.wait();
        run.PauseTiming();
        menu.hide();
        QApplication::processEvents();
        run.ResumeTiming();
    }
}

// The two parts of an opening, to tell where its time goes.
void refreshModel(benchmark::State& run)
{
    for (auto _ : run)
        fixture().model->refresh();
}

void showPanel(benchmark::State& run)
{
    timeShowing(run, [](StatusPopover& popover) { popover.panel()->show(); });
}

BENCHMARK(openPanel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(showMenu)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(refreshModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(showPanel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    drawWidgetsOffscreen();
    QApplication app(argc, argv);
    theFixture = std::make_unique<Fixture>();
    const auto seconds = runBenchmarks(argc, argv);
    theFixture.reset();
    const auto ratio = ratioOf(seconds, "openPanel", "showMenu");
    const auto refresh = ratioOf(seconds, "refreshModel", "showMenu");
    const auto show = ratioOf(seconds, "showPanel", "showMenu");
    if (!ratio || !refresh || !show)
        return 1;
    std::printf("popover folds=%d ratio=%.2f\n", foldCount, *ratio);
    std::printf("popover folds=%d parts: refresh ratio=%.2f show ratio=%.2f\n", foldCount, *refresh, *show);
    return 0;
}

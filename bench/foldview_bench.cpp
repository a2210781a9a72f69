// The fold view's item area against a stock icon-mode list view over the same names, and the
// main thread's responsiveness while thumbnails are made.
#include "BenchRatio.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FileIcons.h"
#include "UI/FoldView/ItemArea.h"
#include "UI/FoldView/ThumbnailGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int itemCount = 10'000;
// 100 steps of 60 reach 6,000 points. The list view fits 6 columns of 92 into a width of 600, so
// 10,000 names take 1,667 rows of 100 and the scrolling stays far from the end.
constexpr int scrollSteps = 100;
constexpr int scrollStep = 60; // points per step
constexpr int imageCount = 50;
const QSize viewport(600, 800);

struct Fixture {
    QTemporaryDir dir;
    QList<FoldItem> items;
    QStringList names;
    QIcon icon;

    Fixture()
    {
        for (int i = 0; i < itemCount; ++i) {
            const QString name = QStringLiteral("Document %1 of the quarterly archive.txt").arg(i + 1);
            const QString path = dir.filePath(name);
            QFile(path).open(QIODevice::WriteOnly);
            items.append({ QUrl::fromLocalFile(path), name, QStringLiteral("Plain Text"), {} });
            names.append(name);
        }
        icon = FileIcons::forFile(items.first().url.toLocalFile());
    }
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

// The usual way a Qt desktop shows a folder: an icon-mode list over a standard item model.
std::unique_ptr<QListView> makeListView(QStandardItemModel& model)
{
    // The model owns the items appended to it, but the view does not own the model: callers
    // declare the model first, so that the view is destroyed before it.
    for (const QString& name : fixture().names)
        model.appendRow(new QStandardItem(fixture().icon, name));
    auto view = std::make_unique<QListView>();
    view->setViewMode(QListView::IconMode);
    view->setIconSize(QSize(48, 48));
    view->setGridSize(QSize(92, 100));
    view->setWordWrap(true);
    view->setResizeMode(QListView::Adjust);
    // Spares the list from measuring each of the 10,000 items, so the item area is compared with a
    // list set up for speed.
    view->setUniformItemSizes(true);
    view->setModel(&model);
    view->resize(viewport);
    return view;
}

std::unique_ptr<ItemArea> makeItemArea(FoldBrowseState& state)
{
    static const auto threads = ThumbnailGenerator::makePool();
    auto area = std::make_unique<ItemArea>(state, ItemAreaActions {}, *threads);
    area->resize(viewport);
    area->setItems(fixture().items);
    return area;
}

void showItemArea(benchmark::State& run)
{
    // Times making the area, handing it the items, drawing it and taking it down. grab() draws at
    // once, so no event loop has to run.
    for (auto _ : run) {
        FoldBrowseState state;
        auto area = makeItemArea(state);
        area->show();
        benchmark::DoNotOptimize(area->grab());
    }
}

void showListView(benchmark::State& run)
{
    // Filling the model is timed too, as setItems is for the item area.
    for (auto _ : run) {
        QStandardItemModel model;
        auto view = makeListView(model);
        view->show();
        benchmark::DoNotOptimize(view->grab());
    }
}

void scroll(QAbstractScrollArea& view)
{
    for (int step = 1; step <= scrollSteps; ++step) {
        view.verticalScrollBar()->setValue(step * scrollStep);
        // repaint() draws at once; with update() the 100 steps could be merged into a single
        // painting.
        view.viewport()->repaint();
    }
    // The next iteration then starts with a step of 60 points like the others, not with a jump
    // back from 6,000.
    view.verticalScrollBar()->setValue(0);
}

void scrollItemArea(benchmark::State& run)
{
    FoldBrowseState state;
    auto area = makeItemArea(state);
    area->show();
    for (auto _ : run)
        scroll(*area);
}

void scrollListView(benchmark::State& run)
{
    QStandardItemModel model;
    auto view = makeListView(model);
    view->show();
    // Lets pending layout finish untimed: a scroll bar whose range is not yet set would hold every
    // value at 0.
    QApplication::processEvents();
    for (auto _ : run)
        scroll(*view);
}

BENCHMARK(showItemArea)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(showListView)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(scrollItemArea)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(scrollListView)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Photographs with detail, so that decoding costs what a real one does.
QStringList makePhotos(const QTemporaryDir& dir)
{
    QStringList paths;
    QImage photo(2000, 1500, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < imageCount; ++i) {
        QPainter painter(&photo);
        // 400 blocks of 120 x 90 are 4.3 million pixels for an image of 3 million. Each photo is
        // painted over the one before, so the files differ.
        for (int block = 0; block < 400; ++block)
            painter.fillRect(
                int(random->bounded(2000)), int(random->bounded(1500)), 120, 90, QColor::fromRgb(random->generate()));
        painter.end();
        const QString path = dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        photo.save(path, "JPEG", 90);
        paths.append(path);
    }
    return paths;
}

// The largest lateness of a 10 ms timer while every photo is made into a 192-pixel thumbnail.
double thumbnailLateness(const QStringList& photos)
{
    const auto threads = ThumbnailGenerator::makePool();
    ThumbnailGenerator generator(*threads);
    int done = 0;
    double lateness = 0;
    QElapsedTimer clock;
    QTimer ticks;
    // A coarse timer, Qt's default, may fire a little off its time, which would count as lateness
    // here.
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(10);
    qint64 last = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Ticks at 10 and 27 ms are 17 apart and give 7. An early tick gives a negative value,
        // which the maximum drops. `last` starts at 0, so the first tick is measured from
        // clock.start().
        lateness = std::max(lateness, (now - last) / 1e6 - 10);
        last = now;
    });
    clock.start();
    ticks.start();
    for (const QString& path : photos)
        generator.request(path, 192, [&](QImage image) {
            // The pixmap and the plain counter both need the main thread, so the cost of the
            // conversion can delay the timer too.
            benchmark::DoNotOptimize(QPixmap::fromImage(image));
            ++done;
        });
    // Sleeps between events, with the ticks waking it. It ends only once every request has called
    // back, so the locals captured by reference outlive the callbacks.
    while (done < photos.size())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return lateness;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while the application is constructed, so this has to come first.
    drawWidgetsOffscreen();
    QApplication app(argc, argv);
    fixture();
    const auto seconds = runBenchmarks(argc, argv);
    const auto show = ratioOf(seconds, "showItemArea", "showListView");
    const auto scrolled = ratioOf(seconds, "scrollItemArea", "scrollListView");
    if (!show || !scrolled)
        return 1;

    QTemporaryDir photoDir;
    const QStringList photos = makePhotos(photoDir);
    double lateness = 0;
    // Keeps the worst of three rounds over the same files, each with a new pool and generator.
    for (int round = 0; round < 3; ++round)
        lateness = std::max(lateness, thumbnailLateness(photos));

    std::printf("foldview show items=%d ratio=%.2f\n", itemCount, *show);
    std::printf("foldview scroll items=%d ratio=%.2f\n", itemCount, *scrolled);
    std::printf("thumbnails images=%d lateness_ms=%.1f ratio=%.2f\n", imageCount, lateness, lateness / 16);
    return 0;
}

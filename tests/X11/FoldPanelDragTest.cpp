/*
 * Drags two file URLs out of a panel into a separate helper program over a real X server and
 * checks that they arrive. The helper first prints where to drop, then the URLs it received. A
 * second thread moves the pointer through its own X connection, because the drag keeps the main
 * thread busy. The two meet in an atomic flag, and the thread is joined before any result is
 * checked.
 */
#include "Services/X11WindowSystem.h"
#include "Support/FakePreview.h"
#include "UI/Panels/FoldPanel.h"
#include "X11/XApplication.h"

#include <QWindow>

#include <QMouseEvent>
#include <QProcess>

#include <atomic>
#include <thread>

namespace
{
// Starts a drag of the panel's items once the left button has travelled a few pixels, as the
// fold view does.
class DragSource : public QWidget
{
public:
    DragSource(FoldPanel& panel, QList<QUrl> urls)
        : m_panel(panel)
        , m_urls(std::move(urls))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_start = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The distance is the sum of both axes: 3 across and 2 down make 5 and start the drag,
        // while 4 in all does not.
        if ((event->buttons() & Qt::LeftButton) && (event->position().toPoint() - m_start).manhattanLength() > 4)
            m_panel.beginDrag(m_urls);
    }

private:
    FoldPanel& m_panel;
    QList<QUrl> m_urls;
    QPoint m_start;
};
} // namespace

class FoldPanelDrag : public XApplication
{
};

TEST_F(FoldPanelDrag, DeliversTheUrlsToAnotherProgram)
{
    QProcess target;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    target.setProcessEnvironment(environment);
    target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    target.start(QStringLiteral(DROP_TARGET_HELPER), {});
    ASSERT_TRUE(target.waitForStarted());
    QByteArray output;
    // A started process may not have its window up yet, so the test waits for its first line:
    // three words, of which the last two are the drop point.
    ASSERT_TRUE(runUntil([&] {
        output += target.readAllStandardOutput();
        return output.contains('\n');
    })) << "the drop target did not come up";
    const QList<QByteArray> ready = output.trimmed().split(' ');
    ASSERT_EQ(ready.size(), 3);
    const QPoint drop(ready[1].toInt(), ready[2].toInt());
    // Drops the ready line, so that the two newlines awaited later count URLs only.
    output.clear();

    const QList<QUrl> urls { QUrl::fromLocalFile(QStringLiteral("/tmp/Fold/Report.pdf")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/Fold/Photo 1.png")) };
    FoldPanel panel(Fold { QUrl::fromLocalFile(QStringLiteral("/tmp/Fold")), std::nullopt, QStringLiteral("Fold") },
        Rect { 100, 300, 340, 260 }, X11WindowSystem::make(), FakePreview().port());
    panel.setContent(new DragSource(panel, urls));
    panel.orderFront();
    ASSERT_TRUE(runUntil([&] { return panel.windowHandle()->isExposed(); }));
    runFor(std::chrono::milliseconds(300));
    const QPoint start = panel.mapToGlobal(panel.rect().center());

    // The pointer moves on its own connection while this thread runs the drag's event loop.
    std::atomic<bool> done = false;
    std::thread pointer([&, display = display()] {
        XClient mouse(display);
        mouse.moveTo(start.x(), start.y());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        mouse.button(true);
        for (int step = 1; step <= 30; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // Multiplying before dividing keeps the integer steps even: over 300 pixels, step 15
            // is at 150, and step 30 lands exactly on the drop point.
            mouse.moveTo(
                start.x() + (drop.x() - start.x()) * step / 30, start.y() + (drop.y() - start.y()) * step / 30);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mouse.moveTo(drop.x() + 2, drop.y() + 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        mouse.button(false);
        done = true;
    });
    // The outcome is kept and checked only after the join, since leaving the test with the thread
    // unjoined would end the whole program.
    const bool delivered = runUntil([&] {
        output += target.readAllStandardOutput();
        return output.count('\n') >= 2;
    });
    // Keeps events running until the pointer has finished, as joining straight away would block
    // the loop that serves the drag.
    runUntil([&] { return done.load(); });
    pointer.join();
    EXPECT_TRUE(delivered);
    // The URLs must come in their original order and percent-encoded, so the space in "Photo
    // 1.png" arrives as %20.
    EXPECT_EQ(output.trimmed().split('\n'), (QList<QByteArray> { urls[0].toEncoded(), urls[1].toEncoded() }));
    EXPECT_TRUE(runUntil([&] { return !panel.state().dragging(); }));
    target.waitForFinished(5000);
}

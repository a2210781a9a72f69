// A window of another program that takes file drops: prints "ready <x> <y>" (its middle on the
// screen) once shown, then the URLs of the first drop, one per line, and quits.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace
{
class DropTarget : public QWidget
{
public:
    DropTarget() { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        for (const QUrl& url : event->mimeData()->urls())
            std::printf("%s\n", url.toEncoded().constData());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DropTarget target;
    target.setGeometry(760, 200, 320, 320);
    target.show();
    QTimer::singleShot(500, &target, [&] {
        const QPoint middle = target.mapToGlobal(target.rect().center());
        std::printf("ready %d %d\n", middle.x(), middle.y());
        std::fflush(stdout);
    });
    return app.exec();
}

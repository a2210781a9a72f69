/*
 * Lays out two folds on disk, builds the model and the panel controller over them, and records key
 * and focus requests. Model changes reach the panels through sync(), and renames are committed
 * before the folds hide.
 */
#include "UI/Panels/PanelsFixture.h"

#include <QApplication>
#include <QWindow>

void PanelsFixture::SetUp()
{
    ModelFixture::SetUp();
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Notes/list.txt
        Desktop/Brimcove/Notes/todo.txt
        Desktop/Brimcove/Work/plan.txt
    )"));
    makeModel();
    // Ahead of the views, which take a request and clear it at once.
    QObject::connect(model.get(), &AppModel::focusRequestChanged, [this] {
        if (model->focusRequest())
            focusRequests << *model->focusRequest();
    });
    windows = ws.windows();
    // grantKeys is read at each request, so a test can change it midway.
    windows.makeKey = [this, record = ws.record](QWindow* window, uint32_t time) {
        record->keyed.emplace_back(window, time);
        if (grantKeys)
            window->requestActivate();
    };
    FoldPanelServices services;
    services.open = [](const QUrl&) { return true; };
    services.reveal.openFolder = [](const QUrl&) { return true; };
    services.preview = preview.port();
    controller = std::make_unique<FoldPanelController>(*model, windows, clock.scheduler(), services);
    model->onChange = [this] { controller->sync(); };
    model->willHideFolds = [this] { controller->commitRenames(); };
    controller->sync();
    // The offscreen platform activates every window it shows.
    settle();
}

void PanelsFixture::TearDown()
{
    controller.reset();
    // Panels waiting for deletion go now, while the model still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ModelFixture::TearDown();
}

void PanelsFixture::settle()
{
    // Handling one event may post another, hence several passes. processEvents() leaves deferred
    // deletions alone, so they are sent separately.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const QWindow* PanelsFixture::keyed() const
{
    return ws.record->keyed.empty() ? nullptr : ws.record->keyed.back().first;
}

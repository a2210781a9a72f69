/*
 * Builds a FoldView on the model of ModelFixture and stands in for the panel around it. The
 * actions handed to the view count each call, and the collapse and rename ones also change the
 * layout or the browse state as a panel would. Helpers add portals, edit stored layouts and send a
 * complete drag.
 */
#include "UI/FoldViewFixture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>

void FoldViewFixture::TearDown()
{
    // The view refers to the model, so it goes before the base class tears down.
    view.reset();
    ModelFixture::TearDown();
}

FoldView& FoldViewFixture::makeView(const QString& foldId)
{
    // A test may have made the model already, for instance to add a portal; that one is kept.
    if (!model)
        makeModel();
    actions.toggleCollapse = [this, foldId] {
        ++collapseToggles;
        setLayout(foldId, [](FoldLayout& layout) { layout.collapsed = !layout.collapsed; });
    };
    actions.commitRename = [this] {
        ++commits;
        state.setRenaming(std::nullopt);
    };
    actions.resizeEnded = [this] { ++resizeEnds; };
    actions.makeKey = [this] { ++keyRequests; };
    // The new view is built before the old one is deleted, so any reference from an earlier
    // makeView() dangles afterwards.
    view = std::make_unique<FoldView>(*model, foldId, state, actions, display, clock.scheduler());
    view->setMinimumSize(200, 140);
    view->setGeometry(100, 100, 300, 260);
    view->show();
    QApplication::setActiveWindow(view.get());
    return *view;
}

Fold FoldViewFixture::addPortal(const QString& name)
{
    QDir().mkpath(home() + QLatin1Char('/') + name);
    EXPECT_TRUE(model->addPortal(url(home() + QLatin1Char('/') + name)).has_value());
    return model->folds().last();
}

void FoldViewFixture::setLayout(const QString& foldId, const std::function<void(FoldLayout&)>& change)
{
    model->settings().updateLayouts([&](SettingsStore::FoldLayouts& layouts) {
        // Starts from the stored layout, or from a default frame, so `change` touches only the
        // fields it cares about.
        FoldLayout layout = layouts.value(foldId, FoldLayout::make({ 100, 100, 300, 260 }, false));
        change(layout);
        layouts.insert(foldId, layout);
    });
}

Qt::DropAction FoldViewFixture::dropOn(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // An event nobody accepted can still carry a default action, so acceptance is asked first.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

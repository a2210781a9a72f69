#pragma once

#include "App/ModelFixture.h"
#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/DisplayAccessibility.h"
#include "UI/FoldView/FoldView.h"

#include <QMimeData>

#include <memory>

// A fold view on the real model over a temporary Desktop, hosted in a window of its own with the
// panel's limits; the actions record what the view asked of its panel.
class FoldViewFixture : public ModelFixture
{
protected:
    void TearDown() override;

    // Makes the model, and a shown view of `foldId` in a 300 x 260 window.
    FoldView& makeView(const QString& foldId);
    // A portal onto a folder of the home named `name`.
    Fold addPortal(const QString& name);
    void setLayout(const QString& foldId, const std::function<void(FoldLayout&)>& change);

    // Drags `urls` onto `target` and drops them there; answers the action the drop reported.
    Qt::DropAction dropOn(QWidget* target, const QList<QUrl>& urls);

    FoldBrowseState state;
    DisplayAccessibility display;
    FoldActions actions;
    int collapseToggles = 0;
    int commits = 0;
    int resizeEnds = 0;
    int keyRequests = 0;
    std::unique_ptr<FoldView> view;
};

#pragma once

#include "App/ModelFixture.h"
#include "Support/FakePreview.h"
#include "Support/FakeWindowSystem.h"
#include "UI/Panels/FoldPanelController.h"

#include <memory>

class FoldPanel;
class QWindow;

// The real model and panel controller over two folds (Notes, Work), on a window system that
// records key requests and, like a window manager, gives the window the keyboard.
class PanelsFixture : public ModelFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Every event posted so far has been handled, including a later pass's.
    static void settle();

    FoldPanel* panel(const QString& id) const { return controller->panel(id); }
    // The window last asked to take the keyboard.
    const QWindow* keyed() const;

    FakeWindowSystem ws;
    WindowSystem windows;
    // Whether a window asked to take the keyboard gets it, as a window manager gives it.
    bool grantKeys = true;
    FakePreview preview;
    // Every fold the model was asked to give the keyboard to.
    QStringList focusRequests;
    std::unique_ptr<FoldPanelController> controller;
};

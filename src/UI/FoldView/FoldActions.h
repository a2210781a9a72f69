#pragma once

#include "Folds/FoldLayout.h"

#include <QList>
#include <QUrl>

#include <functional>

// What a fold panel lets its view do to it. Each does nothing until the panel sets it, and
// nothing once the panel is gone.
struct FoldActions {
    // Collapses the panel to its header or expands it to its stored height, keeping the top edge.
    std::function<void()> toggleCollapse = [] {};
    std::function<void()> makeKey = [] {};
    // Applies a change to the fold's stored layout, made from the panel's frame when none is stored.
    std::function<void(const std::function<void(FoldLayout&)>& change)> updateLayout
        = [](const std::function<void(FoldLayout&)>&) {};
    std::function<void()> togglePreview = [] {};
    std::function<void()> showPreview = [] {};
    std::function<void()> selectionChanged = [] {};
    // On the next pass of the event loop, puts the caret of the focused text field after its text.
    std::function<void()> moveCaretToEnd = [] {};
    // Finishes the rename in progress in this panel.
    std::function<void()> commitRename = [] {};
    std::function<void(const QList<QUrl>& items)> beginDrag = [](const QList<QUrl>&) {};
    // Once at the end of a resize by the grip: snaps the panel and stores its frame.
    std::function<void()> resizeEnded = [] {};
    // A drag on the header moves the panel: the window manager takes the pointer until the button
    // is released, and the release never reaches the application. Without it the view asks the
    // window manager itself.
    std::function<void()> moveWindow;
};

#pragma once

#include "Panels/PreviewPort.h"

#include <memory>

// A preview that only keeps what it was told, with the shared preview's hand-over of control:
// showing it for another panel ends the old panel's control first, ordering it out ends it too.
struct FakePreview {
    struct State {
        bool exists = true;
        PreviewSource source;
        PreviewController controller;
        qsizetype index = 0;
        bool visible = false;
        int level = 0;
        int reloads = 0;
        const void* resignOwner = nullptr;
        std::function<void()> onResignKey;
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    PreviewPort port() const;
    // The preview loses the keyboard.
    void resignKey() const;
    // The item at the current index, as the preview would show it.
    std::optional<QUrl> shown() const;
};

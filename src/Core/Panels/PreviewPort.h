#pragma once

#include <QUrl>

#include <functional>
#include <optional>

// The keys a preview hands to the panel that steers it before acting on them itself.
enum class PreviewKey { left, up, right, down, other };

// What the steering panel gives the shared preview: its items and first say over keys.
struct PreviewSource {
    const void* owner = nullptr;
    std::function<qsizetype()> count;
    std::function<std::optional<QUrl>(qsizetype index)> itemAt;
    // True when the panel handled the key.
    std::function<bool(PreviewKey key)> handleKey;
};

// A panel offering to steer the preview when it opens: the preview ends the control of the
// previous panel first, then begins this one's.
struct PreviewController {
    const void* owner = nullptr;
    std::function<void()> begin;
    std::function<void()> end;
};

// The one preview window of the application, as the fold panels use it. The real one is
// PreviewPanel::port(); tests give a fake.
struct PreviewPort {
    // Whether the shared preview can be had (fetching it may make it); without one every
    // operation of a panel on the preview does nothing.
    std::function<bool()> exists;
    std::function<void(PreviewSource source)> setSource;
    // Drops the source, the controller and the resign-key observer of `owner`, if they are its.
    std::function<void(const void* owner)> clearSource;
    std::function<const void*()> sourceOwner;
    std::function<void()> reload;
    std::function<qsizetype()> currentIndex;
    std::function<void(qsizetype index)> setCurrentIndex;
    // Shows the preview with the keyboard; `candidate` takes control unless it already has it.
    std::function<void(PreviewController candidate)> makeKeyAndOrderFront;
    // Hides the preview; the panel in control gets its end first.
    std::function<void()> orderOut;
    std::function<bool()> isVisible;
    std::function<int()> level;
    std::function<void(int level)> setLevel;
    // Calls `handler` each time the preview loses the keyboard; an empty handler stops it.
    std::function<void(const void* owner, std::function<void()> handler)> observeResignKey;
};

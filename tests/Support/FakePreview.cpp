/*
 * Builds a PreviewPort whose functions all work on one shared state, which a test can read and
 * change directly. Panels hand over sources, controllers and handlers tagged with an owner, and
 * the owner decides who may take them away again.
 */
#include "Support/FakePreview.h"

PreviewPort FakePreview::port() const
{
    // The functions hold the state by shared pointer, so a port stays usable after the fake itself
    // is gone.
    auto s = state;
    PreviewPort port;
    port.exists = [s] { return s->exists; };
    port.setSource = [s](PreviewSource source) { s->source = std::move(source); };
    // Clears only what this owner put in, so a panel closing late cannot wipe the source of the
    // panel that took over.
    port.clearSource = [s](const void* owner) {
        if (s->source.owner == owner)
            s->source = {};
        if (s->controller.owner == owner)
            s->controller = {};
        if (s->resignOwner == owner) {
            s->resignOwner = nullptr;
            s->onResignKey = {};
        }
    };
    port.sourceOwner = [s] { return s->source.owner; };
    port.reload = [s] { ++s->reloads; };
    port.currentIndex = [s] { return s->index; };
    port.setCurrentIndex = [s](qsizetype index) { s->index = index; };
    port.makeKeyAndOrderFront = [s](PreviewController candidate) {
        if (candidate.owner != s->controller.owner) {
            // The new controller is in place before the old one's end runs, so code called from
            // there already sees the new owner. Showing again for the same owner calls neither end
            // nor begin.
            const PreviewController old = std::exchange(s->controller, candidate);
            if (old.end)
                old.end();
            if (candidate.begin)
                candidate.begin();
        }
        s->visible = true;
    };
    port.orderOut = [s] {
        const PreviewController old = std::exchange(s->controller, {});
        if (old.end)
            old.end();
        s->visible = false;
    };
    port.isVisible = [s] { return s->visible; };
    port.level = [s] { return s->level; };
    port.setLevel = [s](int level) { s->level = level; };
    port.observeResignKey = [s](const void* owner, std::function<void()> handler) {
        if (handler) {
            s->resignOwner = owner;
            s->onResignKey = std::move(handler);
        } else if (s->resignOwner == owner) {
            s->resignOwner = nullptr;
            s->onResignKey = {};
        }
    };
    return port;
}

void FakePreview::resignKey() const
{
    // Calls a copy, so the handler may remove or replace itself while it runs.
    if (auto handler = state->onResignKey)
        handler();
}

std::optional<QUrl> FakePreview::shown() const
{
    return state->source.itemAt ? state->source.itemAt(state->index) : std::nullopt;
}

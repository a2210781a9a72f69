/*
 * Hands out a WindowSystem whose functions share one record: requests are noted in it and
 * questions answered from it. Nothing reaches a real window system, and handlers for screen
 * changes run only when the test calls changeScreens.
 */
#include "Support/FakeWindowSystem.h"

namespace
{
// Fixed for the conversions below; changing the record's screens does not alter it.
constexpr int screenHeight = 800;
}

WindowSystem FakeWindowSystem::windows() const
{
    auto r = record;
    WindowSystem ws;
    ws.applyLevel = [r](QWindow* window, int level) { r->levels[window] = level; };
    ws.raiseInLayer = [r](QWindow* window) { r->raised.push_back(window); };
    ws.makeKey = [r](QWindow* window, uint32_t time) { r->keyed.emplace_back(window, time); };
    ws.activeWindow = [r] { return r->active; };
    ws.activeOwnWindow = [r] { return r->active == ActiveWindow::ours ? r->activeOwn : nullptr; };
    ws.screens = [r] { return r->screens; };
    ws.mainScreen = [r] { return r->mainScreen; };
    ws.onScreensChanged
        = [r](QObject* context, std::function<void()> handler) { r->screenHandlers.emplace_back(context, handler); };
    // A height of 50 at y 700 lands at 800 - 700 - 50 = 50. The same sum undoes itself in
    // fromNative, but fractions are cut off on the way to whole pixels.
    ws.toNative = [](const Rect& rect) {
        return QRect(int(rect.x), int(screenHeight - rect.y - rect.height), int(rect.width), int(rect.height));
    };
    ws.fromNative = [](const QRect& rect) {
        return Rect { double(rect.x()), double(screenHeight - rect.y() - rect.height()), double(rect.width()),
            double(rect.height()) };
    };
    ws.buttonDown = [r] { return r->buttonDown; };
    ws.placeOnServer = [r](QWindow*) { return r->serverPlace; };
    ws.widgetFrames = [r] { return r->widgetFrames; };
    ws.reduceMotion = [r] { return r->reduceMotion; };
    ws.compositing = [r] { return r->compositing; };
    return ws;
}

void FakeWindowSystem::changeScreens() const
{
    // The context is a QPointer, which turns null when its object is destroyed.
    for (const auto& [context, handler] : record->screenHandlers)
        if (context)
            handler();
}

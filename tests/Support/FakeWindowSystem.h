#pragma once

#include "Platform/WindowSystem.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

// A window system that only records: the level asked for each window, raises and key requests,
// and answers from fields the test sets. Space conversion flips y within a 1280 × 800 screen.
struct FakeWindowSystem {
    struct Record {
        QHash<const QWindow*, int> levels;
        std::vector<const QWindow*> raised;
        std::vector<std::pair<const QWindow*, uint32_t>> keyed;
        ActiveWindow active = ActiveWindow::none;
        // Which of ours the window manager names, with `active` ours.
        const QWindow* activeOwn = nullptr;
        std::vector<ScreenFrames> screens { { Rect { 0, 0, 1280, 800 }, Rect { 0, 0, 1280, 770 } } };
        std::optional<std::size_t> mainScreen = 0;
        bool buttonDown = false;
        // Where the server has every window; absent: unknown.
        std::optional<QRect> serverPlace;
        std::vector<Rect> widgetFrames;
        bool reduceMotion = false;
        bool compositing = false;
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> screenHandlers;
    };

    std::shared_ptr<Record> record = std::make_shared<Record>();

    WindowSystem windows() const;
    // Calls every screen-change handler whose context still lives.
    void changeScreens() const;
};

#pragma once

#include "Base/PlatformError.h"
#include "Desktop/DesktopClickTarget.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

// What the model needs of the service that reports file changes in the listed folders.
// The real one runs inotify; tests give a fake.
struct DesktopWatcherPort {
    // The changed paths, and whether the listed folders must be rescanned as a whole.
    using OnChange = std::function<void(const QStringList& paths, bool rescan)>;

    // Replaces whatever is watched by these folders; true when all of them are watched. A folder
    // that cannot be watched is left out while the others are watched.
    std::function<bool(const QList<QUrl>& folders)> watch;
    // The folders being watched, in the order asked; empty while none is.
    std::function<QList<QUrl>()> watched;
};

// The system-wide hot keys.
struct HotKeyPort {
    // Registers the key of `keyCode` (a virtual key code) with `modifiers` (the combination's
    // mask) under `id`, first releasing what `id` held; `action` runs on the main thread at each
    // press. Answers 0 when the key took effect, else the failure status (10: another program
    // holds it); a failure leaves `id` without a key.
    std::function<std::int32_t(
        std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id, std::function<void()> action)>
        registerKey;
    // Why this session allows no global shortcut at all; absent where it does. Then nothing is
    // registered and every role reports it.
    std::optional<QString> unavailable;
};

// The monitor of double-clicks on the desktop, made once when the model starts.
struct DesktopClickPort {
    // Receives the target of each double-click, on the main thread.
    using OnDoubleClick = std::function<void(const DesktopClickTarget& target)>;

    // Starts watching; nothing when already watching. A monitor that cannot start watches nothing.
    std::function<void()> start;
    // Stops watching; nothing when stopped.
    std::function<void()> stop;
};

// The application in front, made once when the model starts.
struct FrontmostAppPort {
    // Receives the identifier (desktop-file ID) of each new frontmost application, absent when
    // none or when it names none, on the main thread.
    using OnChange = std::function<void(const std::optional<QString>& appId)>;

    // The application in front now.
    std::function<std::optional<QString>()> frontmost;
};

// Starting the application at login.
struct LoginItemPort {
    // Whether the application starts at login now.
    std::function<bool()> isEnabled;
    std::function<std::expected<void, PlatformError>()> registerItem;
    std::function<std::expected<void, PlatformError>()> unregisterItem;
};

// The desktop services the model owns, each entering as a port so that the model runs without
// a display. The factory of the real services fills every field; tests fill them with fakes.
struct DesktopServices {
    // Creates the watcher once, when the model starts; it reports on the main thread.
    std::function<DesktopWatcherPort(DesktopWatcherPort::OnChange onChange)> makeWatcher;
    HotKeyPort hotKeys;
    // Creates the double-click monitor once, when the model starts, stopped.
    std::function<DesktopClickPort(DesktopClickPort::OnDoubleClick onDoubleClick)> makeClickMonitor;
    // Creates the frontmost-application observer once, when the model starts.
    std::function<FrontmostAppPort(FrontmostAppPort::OnChange onChange)> makeFrontmost;
    LoginItemPort loginItem;
    // Whether clicks on the desktop can be observed (no prompt).
    std::function<bool()> isAccessibilityTrusted;
    // Whether one of the application's own modal windows is up.
    std::function<bool()> isModalWindowUp;
    // The identifier of the application whose desktop entry is at `application`; absent when
    // it is no application or names none.
    std::function<std::optional<QString>(const QUrl& application)> applicationId;
};

#pragma once

#include "Services/XcbConnection.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

struct _XCBKeySymbols;

// The system-wide hot keys, as passive key grabs on the root window of a connection of their
// own. Each registration grabs its key for every combination of the lock modifiers (Caps,
// Num, Scroll), so that a lit lock key does not turn it off; it takes all of them or none.
// One press runs the action once, however long the key is held.
class HotKeyService
{
public:
    // Statuses other than success. X error codes pass through as they are; BadAccess (10) is
    // a key that another program holds, or that another of our identifiers holds already.
    static constexpr int32_t statusNoDisplay = -1;
    static constexpr int32_t statusNoSuchKey = -2;
    static constexpr int32_t statusBadAccess = 10;

    // Connects to `display` (the DISPLAY variable when empty). Without a display every
    // registration answers statusNoDisplay.
    explicit HotKeyService(const QByteArray& display = {});
    ~HotKeyService();
    HotKeyService(const HotKeyService&) = delete;
    HotKeyService& operator=(const HotKeyService&) = delete;

    // Grabs the key of `keyCode` (a virtual key code) with `modifiers` (Command 0x100, Shift
    // 0x200, Option 0x800, Control 0x1000; other bits are ignored) under `id`, replacing what
    // `id` held before; a failure leaves `id` without a key. Answers 0 or the failure status.
    int32_t registerKey(uint32_t keyCode, uint32_t modifiers, uint32_t id, std::function<void()> action);

    // Releases exactly the grabs made under `id`, and returns once the server has released
    // them; nothing when `id` holds none.
    void unregisterKey(uint32_t id);

private:
    struct Grab {
        uint8_t keycode;
        uint16_t modifiers;
    };
    struct Key {
        QList<uint8_t> keycodes;
        uint16_t modifiers;
        QList<Grab> grabs;
        std::function<void()> action;
    };

    QList<uint16_t> lockCombinations();
    void ungrab(const QList<Grab>& grabs);
    void handle(const xcb_generic_event_t& event);
    void pressed(uint8_t keycode, uint16_t state, uint32_t time);

    std::map<uint32_t, Key> m_keys;
    QHash<uint8_t, uint32_t> m_lastRelease;
    _XCBKeySymbols* m_symbols = nullptr;
    std::unique_ptr<XcbConnection> m_x;
};

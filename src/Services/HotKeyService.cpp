/*
 * Turns registered keys into X key grabs and runs an action when a matching press arrives.
 * registerKey finds the keycodes that carry the key now, grabs them with each lock combination and
 * stores the result in m_keys; events then pass through handle to pressed, which finds the entry
 * by keycode and modifiers. Grabs, events and key lookups share one connection, and without it no
 * key is ever stored.
 */
#include "Services/HotKeyService.h"

#include "HotKeys/VirtualKeyMap.h"
#include "Platform/InputTime.h"

#include <xcb/xcb_keysyms.h>

#include <ranges>

namespace
{

constexpr uint32_t numLockKeysym = 0xff7f;
constexpr uint32_t scrollLockKeysym = 0xff14;
// The modifiers that tell one hot key from another; lock and mouse button bits in an event's state
// are left out.
constexpr uint16_t commandModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

HotKeyService::HotKeyService(const QByteArray& display)
{
    auto connection = XcbConnection::open(display);
    if (!connection)
        return;
    m_x = std::move(*connection);
    m_symbols = xcb_key_symbols_alloc(m_x->get());
    m_x->setEventHandler([this](const xcb_generic_event_t& event) { handle(event); });
}

HotKeyService::~HotKeyService()
{
    // Runs while m_x is still open, since members are destroyed only after this body. Without a
    // display m_keys is empty, so ungrab is not reached.
    for (const auto& [id, key] : m_keys)
        ungrab(key.grabs);
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
}

int32_t HotKeyService::registerKey(uint32_t keyCode, uint32_t modifiers, uint32_t id, std::function<void()> action)
{
    // Goes first so that the identifier's own earlier grabs do not count as a clash below.
    unregisterKey(id);
    if (!m_x)
        return statusNoDisplay;
    const auto keysym = VirtualKeyMap::keysym(keyCode);
    if (!keysym)
        return statusNoSuchKey;

    Key key { {}, VirtualKeyMap::xModifiers(modifiers), {}, std::move(action) };
    // One keysym can sit on several keycodes; each is kept once so that no grab is requested
    // twice.
    if (XcbReply<xcb_keycode_t> codes { xcb_key_symbols_get_keycode(m_symbols, *keysym) }) {
        for (const xcb_keycode_t* code = codes.get(); *code != XCB_NO_SYMBOL; ++code) {
            if (!key.keycodes.contains(*code))
                key.keycodes.append(*code);
        }
    }
    if (key.keycodes.isEmpty())
        return statusNoSuchKey;
    // The server refuses a combination only when another client holds it, so a clash between two
    // of our own identifiers has to be found here.
    for (const auto& [otherId, other] : m_keys) {
        const bool sameKey = std::ranges::any_of(key.keycodes, [&](uint8_t c) { return other.keycodes.contains(c); });
        if (sameKey && other.modifiers == key.modifiers)
            return statusBadAccess;
    }

    // All requests are sent before any result is awaited, which spares a round trip for each grab.
    QList<std::pair<Grab, xcb_void_cookie_t>> requests;
    for (const uint8_t keycode : key.keycodes) {
        for (const uint16_t locks : lockCombinations()) {
            const Grab grab { keycode, static_cast<uint16_t>(key.modifiers | locks) };
            requests.append({ grab,
                xcb_grab_key_checked(m_x->get(), 1, m_x->root(), grab.modifiers, grab.keycode, XCB_GRAB_MODE_ASYNC,
                    XCB_GRAB_MODE_ASYNC) });
        }
    }
    int32_t status = 0;
    for (const auto& [grab, cookie] : requests) {
        if (const int error = m_x->errorOf(cookie); error != 0) {
            if (status == 0)
                status = error;
        } else {
            // Only grabs that succeeded are recorded, so the rollback below never touches one that
            // was refused. The first error is the one reported.
            key.grabs.append(grab);
        }
    }
    if (status != 0) {
        ungrab(key.grabs);
        return status;
    }
    m_keys.insert_or_assign(id, std::move(key));
    return 0;
}

void HotKeyService::unregisterKey(uint32_t id)
{
    const auto it = m_keys.find(id);
    if (it == m_keys.end())
        return;
    // Copied out because erasing the entry destroys its list.
    const QList<Grab> grabs = it->second.grabs;
    m_keys.erase(it);
    ungrab(grabs);
}

// Every combination of Caps Lock and of the modifiers that Num Lock and Scroll Lock are
// mapped to on this keyboard at the moment.
QList<uint16_t> HotKeyService::lockCombinations()
{
    QList<uint16_t> locks { XCB_MOD_MASK_LOCK };
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_x->get(), xcb_get_modifier_mapping(m_x->get()), nullptr));
    // Without a mapping reply only Caps Lock is covered.
    if (mapping) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (const uint32_t keysym : { numLockKeysym, scrollLockKeysym }) {
            XcbReply<xcb_keycode_t> lockCodes { xcb_key_symbols_get_keycode(m_symbols, keysym) };
            if (!lockCodes)
                continue;
            // The mapping has eight rows of `perModifier` keycodes, and the row number is the
            // modifier's bit: Num Lock in row 4 gives 1 << 4, or 0x10. A code of 0 is an unused
            // place.
            for (int modifier = 0; modifier < 8; ++modifier) {
                for (int i = 0; i < perModifier; ++i) {
                    const xcb_keycode_t code = codes[modifier * perModifier + i];
                    for (const xcb_keycode_t* c = lockCodes.get(); code != 0 && *c != XCB_NO_SYMBOL; ++c) {
                        const auto bit = static_cast<uint16_t>(1 << modifier);
                        if (*c == code && !locks.contains(bit))
                            locks.append(bit);
                    }
                }
            }
        }
    }
    QList<uint16_t> combinations { 0 };
    for (const uint16_t lock : locks) {
        // Loops over a copy because the body appends to the list. With locks 0x02 and 0x10 it
        // grows from {0} to {0, 0x02} and then to {0, 0x02, 0x10, 0x12}.
        for (const uint16_t combination : QList<uint16_t>(combinations))
            combinations.append(static_cast<uint16_t>(combination | lock));
    }
    return combinations;
}

// Waits until the server has let the keys go, so that they are free for others on return.
void HotKeyService::ungrab(const QList<Grab>& grabs)
{
    QList<xcb_void_cookie_t> requests;
    for (const Grab& grab : grabs)
        requests.append(xcb_ungrab_key_checked(m_x->get(), grab.keycode, m_x->root(), grab.modifiers));
    for (const xcb_void_cookie_t cookie : requests)
        m_x->errorOf(cookie);
}

void HotKeyService::handle(const xcb_generic_event_t& event)
{
    // The top bit only marks events that a client sent, so it is masked off the type.
    switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
        // The server repeats a held key as a release and a press with the same time.
        const auto release = m_lastRelease.constFind(press.detail);
        // After a release at time 500, a press at 500 is a repeat and is skipped, while one at 620
        // runs the action.
        if (release == m_lastRelease.cend() || *release != press.time)
            pressed(press.detail, press.state, press.time);
        break;
    }
    case XCB_KEY_RELEASE: {
        const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
        m_lastRelease.insert(release.detail, release.time);
        break;
    }
    case XCB_MAPPING_NOTIFY:
        // Keeps later keysym lookups in step with the new keyboard mapping.
        xcb_refresh_keyboard_mapping(
            m_symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(const_cast<xcb_generic_event_t*>(&event)));
        break;
    default:
        break;
    }
}

void HotKeyService::pressed(uint8_t keycode, uint16_t state, uint32_t time)
{
    // Drops lit locks: Control with Num Lock on 0x10 arrives as 0x14 and is compared as 0x04.
    const uint16_t modifiers = state & commandModifiers;
    for (const auto& [id, key] : m_keys) {
        if (key.keycodes.contains(keycode) && key.modifiers == modifiers) {
            // A copy: the action may replace or remove its own registration.
            const std::function<void()> action = key.action;
            // A window the action brings forward may take the keyboard at the press's time.
            const InputTime::Scope scope(time);
            if (action)
                action();
            // The loop must end here, as the action may have changed m_keys and left the iterator
            // invalid.
            return;
        }
    }
}

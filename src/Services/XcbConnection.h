#pragma once

#include "Base/PlatformError.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <xcb/xcb.h>

#include <cstdlib>
#include <expected>
#include <functional>
#include <memory>

class QSocketNotifier;

// One connection of our own to the X server, read on the main loop: every event that
// arrives is handed to the handler, including those that xcb queued while it waited for a
// reply. Each desktop service keeps its own, so that one service's grabs and selections never
// mix with another's or with the toolkit's.
class XcbConnection : public QObject
{
    Q_OBJECT

public:
    using EventHandler = std::function<void(const xcb_generic_event_t&)>;

    // Connects to `display` (the DISPLAY variable when empty) and its default screen.
    static std::expected<std::unique_ptr<XcbConnection>, PlatformError> open(const QByteArray& display = {});
    ~XcbConnection() override;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_screen->root; }

    void setEventHandler(EventHandler handler) { m_handler = std::move(handler); }

    // The atom of `name`, interned once per connection; XCB_ATOM_NONE when the server fails.
    xcb_atom_t atom(const char* name);

    // The value of property `name` of `window` when it has type `type`; empty otherwise.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);

    // The X error code of a checked request, 0 when it succeeded.
    int errorOf(xcb_void_cookie_t cookie);

    // Reads what the server sent and hands every event to the handler.
    void dispatch() { drain(true); }

private:
    XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen);
    void drain(bool readSocket);

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen;
    QSocketNotifier* m_notifier;
    EventHandler m_handler;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

// Owns one reply of xcb (which the caller frees with free()).
template <typename T> struct XcbFree {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree<T>>;

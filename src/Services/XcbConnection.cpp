/*
 * Runs a private X connection on the Qt event loop. Opening checks the connection and its screen
 * before an object exists; the constructor then ties the socket to a notifier and the loop's idle
 * moment to the queue. Both paths end in drain(), which passes events to the handler one by one
 * and flushes what the handler asked for. Atom and property lookups wait for the server's reply.
 */
#include "Services/XcbConnection.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

std::expected<std::unique_ptr<XcbConnection>, PlatformError> XcbConnection::open(const QByteArray& display)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    // xcb_connect() returns an object even on failure, so the error has to be asked for, and the
    // failed connection still has to be released.
    if (const int error = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::unexpected(
            PlatformError { error, QStringLiteral("The X display could not be reached (xcb error %1).").arg(error) });
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Running on to rem 0 makes a missing screen detectable: with one screen and number 1, a
    // single step leaves 0 and the open fails.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(connection);
        return std::unexpected(PlatformError { ENODEV, QStringLiteral("The X display has no such screen.") });
    }
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, it.data));
}

XcbConnection::XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen)
    : m_connection(connection)
    , m_screen(screen)
    , m_notifier(new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbConnection::dispatch);
    // A reply that xcb waited for may have brought events with it; they sit in xcb's queue
    // and no longer wake the notifier, so drain the queue whenever the loop goes idle.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { drain(false); });
}

XcbConnection::~XcbConnection()
{
    // The notifier must stop watching before the disconnect closes its descriptor.
    m_notifier->setEnabled(false);
    xcb_disconnect(m_connection);
}

xcb_atom_t XcbConnection::atom(const char* name)
{
    const QByteArray key(name);
    if (const auto found = m_atoms.constFind(key); found != m_atoms.cend())
        return *found;
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(key.size()), name), nullptr));
    if (!reply)
        return XCB_ATOM_NONE;
    m_atoms.insert(key, reply->atom);
    return reply->atom;
}

QByteArray XcbConnection::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return {};
    // The length counts 4-byte units, so at most 4096 bytes are returned.
    XcbReply<xcb_get_property_reply_t> value(
        xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr));
    if (!value || value->type != type)
        return {};
    return QByteArray(
        static_cast<const char*>(xcb_get_property_value(value.get())), xcb_get_property_value_length(value.get()));
}

int XcbConnection::errorOf(xcb_void_cookie_t cookie)
{
    // Waits for the server, and needs a cookie from a checked request; errors of unchecked ones
    // arrive as events instead.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
    return error ? error->error_code : 0;
}

void XcbConnection::drain(bool readSocket)
{
    // A broken connection does not recover, and its socket can stay readable, which would wake the
    // loop over and over.
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    const auto next = [this, readSocket] {
        // Only a wake-up by the notifier reads the socket; the idle pass takes just what is
        // already queued.
        return XcbReply<xcb_generic_event_t>(
            readSocket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection));
    };
    while (XcbReply<xcb_generic_event_t> event = next()) {
        if (m_handler)
            m_handler(*event);
    }
    xcb_flush(m_connection);
}

/*
 * Starts a private Xvfb server for a test and drives it through an xcb connection of the test's
 * own. SetUp reads the display number from the server's output and connects the client to it;
 * startWindowManager adds openbox when a test calls it. Queries wait for their reply and turn a
 * missing one into an empty or zero answer, while synthetic input is followed by a sync, so its
 * effect on the server is in place when the call returns. Key presses also depend on the server's
 * clock, which is read through a hidden window. Teardown closes the client before it stops the
 * processes.
 */
#include "XSession.h"

#include <QProcessEnvironment>

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The connection has to be initialised first, since the root and the key table are both obtained
// through it. The root is that of the server's first screen.
XClient::XClient(const QByteArray& display)
    : m_c(xcb_connect(display.constData(), nullptr))
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root)
    , m_symbols(xcb_key_symbols_alloc(m_c))
{
}

XClient::~XClient()
{
    xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_c);
}

xcb_atom_t XClient::atom(const char* name)
{
    // The 0 asks the server to create the atom when the name is new, so XCB_ATOM_NONE comes back
    // only when the request itself got no answer.
    auto* reply
        = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return atom;
}

bool XClient::isViewable(xcb_window_t window)
{
    auto* attributes = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

// The length of 1024 counts 32-bit units, so a longer property is cut off there. An absent
// property is answered with format 0 and so falls out at the format check, as do properties of
// 8-bit or 16-bit items.
std::vector<uint32_t> XClient::values(xcb_window_t window, const char* property)
{
    auto* reply = xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::vector<uint32_t> result;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        result.assign(data, data + reply->value_len);
    }
    std::free(reply);
    return result;
}

bool XClient::hasState(xcb_window_t window, const char* state)
{
    const auto states = values(window, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), atom(state)) != states.end();
}

// The window is returned even when the deadline passed before it showed, so a caller to whom that
// matters must ask isViewable itself.
xcb_window_t XClient::window(
    int x, int y, int width, int height, const char* type, uint32_t pid, std::chrono::milliseconds deadline)
{
    const xcb_window_t w = xcb_generate_id(m_c);
    const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    const uint32_t values[] = { screen->white_pixel };
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_root, static_cast<int16_t>(x), static_cast<int16_t>(y),
        static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        screen->root_visual, XCB_CW_BACK_PIXEL, values);
    if (type && *type) {
        const xcb_atom_t typeAtom = atom(type);
        xcb_change_property(
            m_c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &typeAtom);
    }
    // WM_NORMAL_HINTS with a user-given position and size, so that a window manager keeps them.
    uint32_t hints[18] = { 1 | 2, uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height) };
    // All 18 words of the size hints are sent; the 13 after the height stay zero, and no flag
    // announces them.
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    if (pid != 0)
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(m_c, w);
    xcb_flush(m_c);
    // A window manager intercepts the map request and maps the window in its own time, so the
    // window may become viewable well after the flush.
    runUntil([&] { return isViewable(w); }, deadline);
    return w;
}

xcb_window_t XClient::parent(xcb_window_t window)
{
    auto* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
    const xcb_window_t result = tree ? tree->parent : xcb_window_t { XCB_NONE };
    std::free(tree);
    return result;
}

// A window at (100, 50) of 41 × 20 gives (120, 60), as halves are rounded down. A window that is
// gone has an empty frame and gives (0, 0).
std::pair<int, int> XClient::centre(xcb_window_t window)
{
    const QRect area = frame(window);
    return { area.x() + area.width() / 2, area.y() + area.height() / 2 };
}

QRect XClient::frame(xcb_window_t window)
{
    // The geometry reply's own position is relative to the parent, which is a frame under a window
    // manager. Only the size is taken from it; the position comes from translating the window's
    // corner to the root.
    auto* geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
    auto* place = xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr);
    const QRect area
        = geometry && place ? QRect(place->dst_x, place->dst_y, geometry->width, geometry->height) : QRect();
    std::free(geometry);
    std::free(place);
    return area;
}

// Takes the first of the keys that carry the symbol, or 0 when the keyboard has none. The list is
// allocated for the caller and freed here.
xcb_keycode_t XClient::keycode(uint32_t keysym)
{
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    return code;
}

void XClient::key(uint32_t keysym, bool press)
{
    const xcb_keycode_t code = keycode(keysym);
    // With a release noted at 5000, the press is held back while the clock still reads 5000 and
    // goes out at 5001. The connection check ends the wait if the server dies.
    if (const auto released = m_released.find(code); press && released != m_released.end()) {
        while (!xcb_connection_has_error(m_c) && time() == released->second) { }
    }
    xcb_test_fake_input(m_c, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
    // Read after the sync, so the noted time cannot be earlier than the one the server gave the
    // release.
    if (!press)
        m_released[code] = time();
}

void XClient::moveTo(int x, int y)
{
    // A detail of 0 makes the motion absolute, in root coordinates; 1 would make it relative to
    // the pointer.
    xcb_test_fake_input(
        m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    sync();
}

void XClient::button(bool press, uint8_t number)
{
    xcb_test_fake_input(
        m_c, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, number, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// The clicks follow each other without a pause, so a count of 2 arrives as a double click.
void XClient::click(int x, int y, int count)
{
    moveTo(x, y);
    for (int i = 0; i < count; ++i) {
        button(true);
        button(false);
    }
}

int XClient::grabKey(uint32_t keysym, uint16_t modifiers)
{
    // The checked form waits for the server's verdict, so the grab is in force or refused on
    // return. A combination another client already holds is refused with BadAccess, code 10.
    auto* error = xcb_request_check(m_c,
        xcb_grab_key_checked(m_c, 1, m_root, modifiers, keycode(keysym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const int code = error ? error->error_code : 0;
    std::free(error);
    return code;
}

bool XClient::keyboardGrabbedElsewhere()
{
    auto* reply = xcb_grab_keyboard_reply(
        m_c, xcb_grab_keyboard(m_c, 0, m_root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool elsewhere = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // A successful grab means that nobody else held the keyboard. It is given back at once, and
    // the sync below makes sure the server has released it before the test sends further keys.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_keyboard(m_c, XCB_CURRENT_TIME);
    std::free(reply);
    sync();
    return elsewhere;
}

void XClient::sync()
{
    // The focus itself is of no interest: the server handles a client's requests in order, so a
    // reply to this one shows that the earlier ones are done.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

uint32_t XClient::time()
{
    const xcb_atom_t stamp = atom("BRIMCOVE_TEST_CLOCK");
    // The window is made on the first call and kept for later ones. It must ask for property
    // changes from the start, or the wait below would never see its event.
    if (m_clock == XCB_NONE) {
        m_clock = xcb_generate_id(m_c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_clock, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
            XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    // Replacing the property with no data still raises a PropertyNotify, and the time in that
    // event is the answer.
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_clock, stamp, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(m_c);
    // No other window of this client asks for events.
    while (xcb_generic_event_t* event = xcb_wait_for_event(m_c)) {
        // Some events, such as MappingNotify, reach clients that never asked for them, so whatever
        // is not this window's stamp is dropped. The mask removes the bit that marks events sent
        // by another client.
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == m_clock
            && notify->atom == stamp;
        const uint32_t time = stamped ? notify->time : 0;
        std::free(event);
        if (stamped)
            return time;
    }
    // Reached only when the connection has failed, as waiting for an event then yields null.
    return 0;
}

void XSession::SetUp()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "No X display";
    // With -displayfd 1 the server picks a free display number itself and writes it to standard
    // output once it is ready, so tests running side by side do not collide.
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
        QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    // Keeps the server's messages on standard error out of the line that carries the number.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    ASSERT_TRUE(m_server.waitForStarted()) << "Xvfb did not start";
    ASSERT_TRUE(runUntil([&] {
        m_server.waitForReadyRead(50);
        return m_server.canReadLine();
    })) << "Xvfb gave no display";
    // An output line of "7" becomes the display name ":7".
    m_display = QByteArray(":") + m_server.readLine().trimmed();
    m_client = std::make_unique<XClient>(m_display);
    ASSERT_EQ(xcb_connection_has_error(m_client->get()), 0);
}

// A failed assertion here returns from this method only; the calling test runs on unless it checks
// for a fatal failure.
void XSession::startWindowManager()
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    m_windowManager.setProcessEnvironment(environment);
    // openbox now and then sits idle after start-up without taking on new windows; it is ready
    // once it has put a probe window on screen, and is started afresh when it does not.
    for (int attempt = 0; attempt < 10; ++attempt) {
        m_windowManager.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
        ASSERT_TRUE(m_windowManager.waitForStarted()) << "openbox did not start";
        // Mapped before openbox has taken over the root, the probe shows at once; only a probe
        // openbox has put into a frame of its own tells that it manages new windows.
        const xcb_window_t probe = m_client->window(0, 0, 10, 10, "", 0, std::chrono::seconds(3));
        const bool viewable
            = runUntil([&] { return m_client->isViewable(probe) && m_client->parent(probe) != m_client->root(); },
                std::chrono::seconds(3));
        xcb_destroy_window(m_client->get(), probe);
        m_client->sync();
        if (viewable)
            return;
        // The process must have ended before the next attempt, as a QProcess cannot be started
        // while it is still running.
        m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
    FAIL() << "openbox did not come up";
}

// client() must not be used after this, as the client is gone. The server is waited for, so
// TearDown finds it stopped and passes it over.
void XSession::killServer()
{
    m_client.reset();
    m_server.kill();
    m_server.waitForFinished();
}

void XSession::TearDown()
{
    m_client.reset();
    // This also runs after a skipped or failed SetUp, when a process may never have started; hence
    // the check of its state. The window manager goes first, while its server is still up.
    for (QProcess* process : { &m_windowManager, &m_server }) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
}

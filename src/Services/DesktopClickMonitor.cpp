/*
 * Listens for raw left-button presses on an X connection and reports each double-click that lands
 * on another program's window, with accessibility roles when that window is a desktop. start()
 * connects and selects the events, handle() filters them and feeds the click counter, and report()
 * resolves the window, its type and its roles before calling onDoubleClick. The X queries block,
 * so one deadline per report bounds the search for the client window and the role lookup.
 */
#include "Services/DesktopClickMonitor.h"
#include "Services/AtspiRoles.h"

#include <xcb/xinput.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{

constexpr uint32_t leftButton = 1;
// How far below a window manager's frame the client window is looked for, and among how many
// windows: a frame holds a handful, a window with thousands of children is no frame.
constexpr int maxFrameDepth = 4;
constexpr int maxFrameWindows = 256;

// The default lookup. A pid of 0 is how pidOf() says unknown, so it is refused before any bus is
// asked; both bus steps share the deadline.
QList<QString> atspiRolesAt(uint32_t pid, int x, int y, QDeadlineTimer deadline)
{
    if (pid == 0)
        return {};
    const auto address = AtspiRoles::busAddress(deadline);
    return address ? AtspiRoles::at(*address, pid, x, y, deadline) : QList<QString> {};
}

} // namespace

DesktopClickMonitor::DesktopClickMonitor()
    : DesktopClickMonitor(Options {})
{
}

DesktopClickMonitor::DesktopClickMonitor(Options options)
    : m_options(std::move(options))
    , m_clicks(m_options.doubleClickInterval, m_options.doubleClickDistance)
{
    if (!m_options.rolesAt)
        m_options.rolesAt = atspiRolesAt;
}

DesktopClickMonitor::~DesktopClickMonitor() = default;

std::expected<void, PlatformError> DesktopClickMonitor::start()
{
    if (m_running)
        return {};
    // The connection survives stop(), so a later start only selects the events again.
    if (!m_x) {
        if (auto connected = connect(); !connected)
            return connected;
    }
    if (const int error = selectRawPresses(true); error != 0)
        return std::unexpected(PlatformError {
            error, QStringLiteral("The X display refused to report mouse clicks (X error %1).").arg(error) });
    // A fresh counter keeps a press from before stop() from pairing with the first press after
    // this start.
    m_clicks = ClickCounter(m_options.doubleClickInterval, m_options.doubleClickDistance);
    m_running = true;
    return {};
}

void DesktopClickMonitor::stop()
{
    if (!m_running)
        return;
    // Cleared before the request, so events already on their way are dropped by handle().
    m_running = false;
    selectRawPresses(false);
}

std::expected<void, PlatformError> DesktopClickMonitor::connect()
{
    auto connection = XcbConnection::open(m_options.display);
    if (!connection)
        return std::unexpected(connection.error());
    xcb_connection_t* c = (*connection)->get();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    XcbReply<xcb_input_xi_query_version_reply_t> version;
    if (input && input->present)
        version.reset(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    // Version 2.2 is the least accepted: a server answering 2.1 is refused, while 2.2 or a higher
    // major version passes.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
        return std::unexpected(
            PlatformError { ENOTSUP, QStringLiteral("The X display does not offer XInput 2.2 for mouse clicks.") });
    m_inputOpcode = input->major_opcode;
    // Stored only after the checks have passed, so a failed attempt leaves m_x empty and the next
    // start() tries again.
    m_x = std::move(*connection);
    m_x->setEventHandler([this](const xcb_generic_event_t& event) { handle(event); });
    return {};
}

// The mask must directly follow the header, whose length of 1 counts 32-bit words. An empty mask
// withdraws the selection. Returns the X error code, with 0 for success.
int DesktopClickMonitor::selectRawPresses(bool on)
{
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection { { XCB_INPUT_DEVICE_ALL_MASTER, 1 }, on ? uint32_t { XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS } : 0 };
    return m_x->errorOf(xcb_input_xi_select_events_checked(m_x->get(), m_x->root(), 1, &selection.head));
}

void DesktopClickMonitor::handle(const xcb_generic_event_t& event)
{
    // The top bit of response_type marks events sent by another client, so it is masked off before
    // the comparison.
    if (!m_running || (event.response_type & 0x7f) != XCB_GE_GENERIC)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    // Generic events of all extensions share one event code, and their event types overlap, so the
    // opcode has to match too.
    if (generic.extension != m_inputOpcode || generic.event_type != XCB_INPUT_RAW_BUTTON_PRESS)
        return;
    const auto& press = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    if (press.detail != leftButton)
        return;
    // Raw events carry no position: where the pointer is now is where the click landed.
    XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_x->get(), xcb_query_pointer(m_x->get(), m_x->root()), nullptr));
    if (!pointer)
        return;
    if (m_clicks.press(press.time, pointer->root_x, pointer->root_y) == 2)
        report(pointer->root_x, pointer->root_y, pointer->child);
}

// topLevel is the root's child under the pointer, none when the bare root was clicked. That case
// has no window to examine and is not reported.
void DesktopClickMonitor::report(int x, int y, xcb_window_t topLevel)
{
    if (topLevel == XCB_NONE)
        return;
    const QDeadlineTimer deadline(m_options.deadline);
    const xcb_window_t client = clientOf(topLevel, deadline);
    const bool own = m_options.isOwnWindow ? m_options.isOwnWindow(client) : pidOf(client) == uint32_t(getpid());
    if (own)
        return;
    // The desktop type may be set on the client or on the frame around it; the frame is asked only
    // when it is a different window.
    DesktopClickTarget target { client, isDesktop(client) || (topLevel != client && isDesktop(topLevel)), {} };
    // Roles cost several bus calls, so they are looked up for desktop windows only.
    if (target.desktopWindow && !deadline.hasExpired())
        target.roles = m_options.rolesAt(pidOf(client), x, y, deadline);
    // Roles that came too late are dropped, but the double-click is still reported.
    if (deadline.hasExpired())
        target.roles.clear();
    // A copy: the callback may replace itself or end the monitor.
    const auto callback = onDoubleClick;
    if (callback)
        callback(target);
}

// The window that a program made, below the frame a window manager may have put around it:
// the first one found with WM_STATE, or the top-level itself without a window manager.
xcb_window_t DesktopClickMonitor::clientOf(xcb_window_t topLevel, const QDeadlineTimer& deadline)
{
    const xcb_atom_t wmState = m_x->atom("WM_STATE");
    QList<xcb_window_t> level { topLevel };
    int examined = 0;
    // Searches breadth first, so a client close to the frame is found before anything nested
    // deeper.
    for (int depth = 0; depth <= maxFrameDepth && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> next;
        for (const xcb_window_t window : level) {
            // The count runs over all levels together: the 257th window, or a passed deadline,
            // ends the search with the top-level window as the answer.
            if (++examined > maxFrameWindows || deadline.hasExpired())
                return topLevel;
            if (hasProperty(window, wmState))
                return window;
            XcbReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(m_x->get(), xcb_query_tree(m_x->get(), window), nullptr));
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            // More children than this would exceed the total limit anyway, so they are not copied.
            const int count = std::min<int>(xcb_query_tree_children_length(tree.get()), maxFrameWindows);
            next.append(QList<xcb_window_t>(children, children + count));
        }
        level = next;
    }
    return topLevel;
}

bool DesktopClickMonitor::hasProperty(xcb_window_t window, xcb_atom_t property)
{
    // Asks for zero bytes of the value: the reply's type alone tells whether the property exists.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_x->get(), xcb_get_property(m_x->get(), 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

uint32_t DesktopClickMonitor::pidOf(xcb_window_t window)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_x->get(),
        xcb_get_property(m_x->get(), 0, window, m_x->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // The property is set by the other program, so its format and size are checked before four
    // bytes are read as a number.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

bool DesktopClickMonitor::isDesktop(xcb_window_t window)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_x->get(),
        xcb_get_property(m_x->get(), 0, window, m_x->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 32), nullptr));
    // A missing property comes back with format 0, so it ends here as well.
    if (!reply || reply->format != 32)
        return false;
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: 8 bytes are two types. The desktop type
    // counts at any position in the list, of which the first 32 entries are read.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(types, types + count, m_x->atom("_NET_WM_WINDOW_TYPE_DESKTOP")) != types + count;
}

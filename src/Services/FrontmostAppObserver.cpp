#include "Services/FrontmostAppObserver.h"

#include <climits>
#include <cstring>
#include <unistd.h>

FrontmostAppObserver::FrontmostAppObserver(
    ChangeHandler onChange, DesktopAppIndex apps, const QByteArray& display, QObject* parent)
    : QObject(parent)
    , m_onChange(std::move(onChange))
    , m_apps(std::move(apps))
{
    auto connection = XcbConnection::open(display);
    if (!connection)
        return;
    m_x = std::move(*connection);
    // Other clients keep their own event masks on the root; this one adds property changes.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_x->get(), m_x->root(), XCB_CW_EVENT_MASK, &mask);
    m_current = frontmost();
    m_x->setEventHandler([this](const xcb_generic_event_t& event) { handle(event); });
}

FrontmostAppObserver::~FrontmostAppObserver() = default;

std::optional<QString> FrontmostAppObserver::frontmost()
{
    if (!m_x)
        return std::nullopt;
    const xcb_window_t active = windowIn(m_x->root(), m_x->atom("_NET_ACTIVE_WINDOW"));
    // While the keyboard moves from one window to another a window manager may name no window
    // for a moment (it learns that the old one lost the keyboard before it learns where it
    // went), and that is no application coming to the front. The server has moved the keyboard
    // already.
    return identityOf(active != XCB_NONE ? active : focusedWindow());
}

// The active window is read afresh at each change, so a burst of switches that arrives at once
// is reported only where it ends.
void FrontmostAppObserver::handle(const xcb_generic_event_t& event)
{
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (notify.window != m_x->root() || notify.atom != m_x->atom("_NET_ACTIVE_WINDOW"))
        return;
    std::optional<QString> identity = frontmost();
    if (identity == m_current)
        return;
    m_current = identity;
    m_onChange(identity);
}

// The window that property `name` of `window` names; XCB_NONE when it names none.
xcb_window_t FrontmostAppObserver::windowIn(xcb_window_t window, xcb_atom_t name)
{
    const QByteArray value = m_x->property(window, name, XCB_ATOM_WINDOW);
    xcb_window_t named = XCB_NONE;
    if (value.size() >= static_cast<qsizetype>(sizeof named))
        std::memcpy(&named, value.constData(), sizeof named);
    return named;
}

xcb_window_t FrontmostAppObserver::focusedWindow()
{
    constexpr xcb_window_t pointerRoot = 1;
    const XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_x->get(), xcb_get_input_focus(m_x->get()), nullptr));
    if (!focus || focus->focus == pointerRoot || focus->focus == m_x->root())
        return XCB_NONE;
    return focus->focus;
}

std::optional<QString> FrontmostAppObserver::identityOf(xcb_window_t window)
{
    const xcb_atom_t utf8String = m_x->atom("UTF8_STRING");
    // A dialog may carry no hints of its own; its main window does.
    for (int hop = 0; hop < 2 && window != XCB_NONE; ++hop) {
        if (isOwn(window))
            return ownAppId;
        WindowHints hints;
        hints.gtkApplicationId = QString::fromUtf8(m_x->property(window, m_x->atom("_GTK_APPLICATION_ID"), utf8String));
        hints.kdeDesktopFile
            = QString::fromUtf8(m_x->property(window, m_x->atom("_KDE_NET_WM_DESKTOP_FILE"), utf8String));
        const QList<QByteArray> wmClass = m_x->property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        hints.wmInstance = QString::fromLatin1(wmClass.value(0));
        hints.wmClass = QString::fromLatin1(wmClass.value(1));
        if (hints != WindowHints {})
            return m_apps.identify(hints);
        window = windowIn(window, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    return std::nullopt;
}

// A window of this process: it names this process and this host, as the toolkit sets them.
bool FrontmostAppObserver::isOwn(xcb_window_t window)
{
    const QByteArray pid = m_x->property(window, m_x->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (pid.size() != sizeof(uint32_t))
        return false;
    uint32_t value = 0;
    std::memcpy(&value, pid.constData(), sizeof value);
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, HOST_NAME_MAX);
    return value == static_cast<uint32_t>(getpid())
        && m_x->property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING) == QByteArray(host);
}

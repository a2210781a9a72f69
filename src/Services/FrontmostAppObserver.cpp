#include "Services/FrontmostAppObserver.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* pointer)
{
    return Reply<T>(pointer, &std::free);
}

} // namespace

FrontmostAppObserver::FrontmostAppObserver(ChangeHandler onChange, DesktopAppIndex apps, QObject* parent)
    : QObject(parent)
    , m_onChange(std::move(onChange))
    , m_apps(std::move(apps))
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    m_connection = std::move(connection);
    m_root = screens.data->root;
    m_activeWindow = atom("_NET_ACTIVE_WINDOW");
    m_gtkApplicationId = atom("_GTK_APPLICATION_ID");
    m_kdeDesktopFile = atom("_KDE_NET_WM_DESKTOP_FILE");
    m_utf8String = atom("UTF8_STRING");
    m_wmPid = atom("_NET_WM_PID");

    // Other clients keep their own event masks on the root; this one adds property changes.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection.get(), m_root, XCB_CW_EVENT_MASK, &mask);
    m_current = identityOf(activeWindow());
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FrontmostAppObserver::readEvents);
    // Events that arrived while the replies above were read wait in the queue, not the socket.
    QMetaObject::invokeMethod(this, &FrontmostAppObserver::readEvents, Qt::QueuedConnection);
}

FrontmostAppObserver::~FrontmostAppObserver() = default;

std::optional<QString> FrontmostAppObserver::frontmost()
{
    if (!m_connection)
        return std::nullopt;
    std::optional<QString> identity = identityOf(activeWindow());
    QMetaObject::invokeMethod(this, &FrontmostAppObserver::readEvents, Qt::QueuedConnection);
    return identity;
}

void FrontmostAppObserver::readEvents()
{
    // Replies read while handling a change can queue further events, hence the outer loop;
    // a burst of switches is reported only where it ends.
    for (bool activeChanged = true; m_connection && activeChanged;) {
        activeChanged = false;
        while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection.get())) {
            const auto event = reply(raw);
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            activeChanged = activeChanged || (notify->window == m_root && notify->atom == m_activeWindow);
        }
        if (xcb_connection_has_error(m_connection.get())) {
            m_notifier.reset();
            m_connection.reset();
            return;
        }
        if (!activeChanged)
            return;
        std::optional<QString> identity = identityOf(activeWindow());
        if (identity == m_current)
            continue;
        m_current = identity;
        m_onChange(identity);
    }
}

xcb_window_t FrontmostAppObserver::activeWindow()
{
    const QByteArray value = property(m_root, m_activeWindow, XCB_ATOM_WINDOW);
    if (value.size() < static_cast<qsizetype>(sizeof(xcb_window_t)))
        return XCB_NONE;
    xcb_window_t window = XCB_NONE;
    std::memcpy(&window, value.constData(), sizeof window);
    return window;
}

std::optional<QString> FrontmostAppObserver::identityOf(xcb_window_t window)
{
    if (window == XCB_NONE)
        return std::nullopt;
    // A dialog may carry no hints of its own; its main window does.
    for (int hop = 0; hop < 2 && window != XCB_NONE; ++hop) {
        if (isOwn(window))
            return ownAppId;
        WindowHints hints;
        hints.gtkApplicationId = QString::fromUtf8(property(window, m_gtkApplicationId, m_utf8String));
        hints.kdeDesktopFile = QString::fromUtf8(property(window, m_kdeDesktopFile, m_utf8String));
        const QList<QByteArray> wmClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        hints.wmInstance = QString::fromLatin1(wmClass.value(0));
        hints.wmClass = QString::fromLatin1(wmClass.value(1));
        if (hints != WindowHints {})
            return m_apps.identify(hints);
        const QByteArray owner = property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        window = XCB_NONE;
        if (owner.size() >= static_cast<qsizetype>(sizeof(xcb_window_t)))
            std::memcpy(&window, owner.constData(), sizeof window);
    }
    return std::nullopt;
}

// A window of this process: it names this process and this host, as the toolkit sets them.
bool FrontmostAppObserver::isOwn(xcb_window_t window)
{
    const QByteArray pid = property(window, m_wmPid, XCB_ATOM_CARDINAL);
    if (pid.size() != sizeof(uint32_t))
        return false;
    uint32_t value = 0;
    std::memcpy(&value, pid.constData(), sizeof value);
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, HOST_NAME_MAX);
    return value == static_cast<uint32_t>(getpid())
        && property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING) == QByteArray(host);
}

QByteArray FrontmostAppObserver::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    if (name == XCB_NONE)
        return {};
    const auto value = reply(xcb_get_property_reply(
        m_connection.get(), xcb_get_property(m_connection.get(), false, window, name, type, 0, 1024), nullptr));
    if (!value || value->type != type)
        return {};
    const int length = xcb_get_property_value_length(value.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())), length);
}

xcb_atom_t FrontmostAppObserver::atom(const char* name)
{
    const auto value = reply(xcb_intern_atom_reply(m_connection.get(),
        xcb_intern_atom(m_connection.get(), false, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return value ? value->atom : XCB_NONE;
}

/*
 * Fills a table of window-system functions for X11, nearly all of them served by one shared helper
 * object. The helper borrows the toolkit's X connection and finds the root window once; after that
 * it reads window properties and sends client messages to the root, where the window manager picks
 * them up. Without a connection, calls turn to Qt, do nothing or return an empty result, and some
 * also turn to Qt when the window manager does not list a hint as supported. Rectangles leave
 * through ScreenSpace, measured against the first screen, except for placeOnServer, which returns
 * the server's position in device-independent pixels.
 */
#include "Services/X11WindowSystem.h"

#include "Panels/ScreenSpace.h"
#include "Panels/WindowLevel.h"
#include "Panels/WorkArea.h"
#include "Services/ReduceMotion.h"
#include "Services/ScreenWatcher.h"
#include "Services/XcbConnection.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// The value that _NET_WM_DESKTOP takes for a window shown on every desktop.
constexpr uint32_t allDesktops = 0xFFFFFFFF;
// Source indications for client messages: window managers may hold back an activation asked for by
// an application, while one from a pager counts as the user's direct wish.
constexpr uint32_t sourcePager = 2;
constexpr uint32_t sourceApplication = 1;
enum StateAction : uint32_t { stateRemove = 0, stateAdd = 1 };

// The reference rectangle for all ScreenSpace conversions here. With no screen attached it falls
// back to a fixed size, so that conversions still have something to measure against.
QRect firstScreenGeometry()
{
    const QScreen* first = QGuiApplication::primaryScreen();
    return first ? first->geometry() : QRect(0, 0, 1280, 800);
}

// Holds the X state shared by all functions that make() hands out. Methods that talk to the server
// must check m_c first, since the private helpers, apart from workArea, use it unchecked.
class X11Windows
{
public:
    // The connection stays the toolkit's and is not closed here. On another platform m_c stays
    // null, which is what the other methods test to choose their fallback.
    X11Windows()
    {
        const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        m_c = x11 ? x11->connection() : nullptr;
        if (!m_c)
            return;
        // The default screen is the one DISPLAY names after its dot.
        const QByteArray display = qgetenv("DISPLAY");
        // A dot counts only after the colon: ":0.1" has its dot at 2 and its colon at 0, giving
        // screen 1, while "a.b:0" has its dot at 1 before the colon at 3, giving 0. An unset
        // variable gives -1 for both and so 0 as well.
        const qsizetype dot = display.lastIndexOf('.');
        const qsizetype colon = display.lastIndexOf(':');
        m_screenNumber = dot > colon ? display.mid(dot + 1).toInt() : 0;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        // Stopping while one screen remains keeps it.data valid, so a number beyond the last
        // screen ends on the last one.
        for (int i = 0; i < m_screenNumber && it.rem > 1; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
    }

    bool onX11() const { return m_c != nullptr; }

    // Puts the window in the layer for `level` and keeps it out of taskbar and pager and on every
    // desktop. The route depends on mapping: before it the properties are written directly,
    // afterwards the window manager owns them and has to be asked by message.
    void applyLevel(QWindow* window, int level)
    {
        if (!m_c || !window)
            return;
        // winId() creates the native window if there is none yet, so the properties have a window
        // to go on even before the first show.
        const xcb_window_t id = xcb_window_t(window->winId());
        const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
        const xcb_atom_t below = atom("_NET_WM_STATE_BELOW");
        const WindowLevel::Layer layer = WindowLevel::layerOf(level);
        const xcb_atom_t none = XCB_ATOM_NONE;
        const xcb_atom_t wanted = layer == WindowLevel::Layer::top ? above
            : layer == WindowLevel::Layer::bottom                  ? below
                                                                   : none;
        const std::vector<xcb_atom_t> always
            = { atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER"), atom("_NET_WM_STATE_STICKY") };
        if (!window->isVisible()) {
            // Unmapped: the window manager reads the properties when the window is mapped.
            std::vector<xcb_atom_t> states = atoms(id, atom("_NET_WM_STATE"));
            // The property is replaced as a whole, so the states already there are read first and
            // kept. Both layer states go, or a window moved from top to bottom would carry above
            // and below together.
            std::erase_if(states, [&](xcb_atom_t a) { return a == above || a == below; });
            for (const xcb_atom_t a : always)
                if (std::find(states.begin(), states.end(), a) == states.end())
                    states.push_back(a);
            if (wanted != XCB_ATOM_NONE)
                states.push_back(wanted);
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                uint32_t(states.size()), states.data());
            xcb_change_property(
                m_c, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
        } else {
            // One message can name two states, so a window in the normal layer drops both with a
            // single request.
            if (wanted == XCB_ATOM_NONE) {
                send(id, atom("_NET_WM_STATE"), { stateRemove, above, below, sourcePager });
            } else {
                // The opposite state is removed before the wanted one is added, so the window is
                // never asked to be above and below at once. The 0 means that no second state is
                // named.
                send(id, atom("_NET_WM_STATE"), { stateRemove, wanted == above ? below : above, 0, sourcePager });
                send(id, atom("_NET_WM_STATE"), { stateAdd, wanted, 0, sourcePager });
            }
            // Three states do not fit in one message, which has room for two, so the sticky state
            // travels in its own.
            send(id, atom("_NET_WM_STATE"), { stateAdd, always[0], always[1], sourcePager });
            send(id, atom("_NET_WM_STATE"), { stateAdd, always[2], 0, sourcePager });
            send(id, atom("_NET_WM_DESKTOP"), { allDesktops, sourcePager });
        }
        // xcb only buffers requests; without the flush they could wait until something else writes
        // to the connection.
        xcb_flush(m_c);
    }

    // Raises a visible window above the others in its layer; a hidden one is left alone. Without
    // the restack hint the toolkit's own raise is used.
    void raiseInLayer(QWindow* window)
    {
        if (!window || !window->isVisible())
            return;
        if (m_c && supported("_NET_RESTACK_WINDOW")) {
            // The 0 stands for no sibling window, so the request is to go above the whole layer
            // and not above one particular window.
            send(xcb_window_t(window->winId()), atom("_NET_RESTACK_WINDOW"), { sourcePager, 0, XCB_STACK_MODE_ABOVE });
            xcb_flush(m_c);
        } else {
            window->raise();
        }
    }

    // Asks for keyboard focus. `time` is the X timestamp of the user action behind the request, or
    // 0 when there is none.
    void makeKey(QWindow* window, uint32_t time)
    {
        if (!window)
            return;
        // Until the window is mapped, the toolkit holds the request back for it.
        if (!m_c || !window->isExposed() || !supported("_NET_ACTIVE_WINDOW")) {
            window->requestActivate();
            return;
        }
        // With a timestamp, say 5000, the message goes out as an application's request carrying
        // 5000, which the window manager can compare with the latest user activity. With 0 it goes
        // out as a pager's request with the current time.
        send(xcb_window_t(window->winId()), atom("_NET_ACTIVE_WINDOW"),
            { time ? sourceApplication : sourcePager, time ? time : uint32_t(XCB_CURRENT_TIME), 0 });
        xcb_flush(m_c);
    }

    // Tells whether the focus is with us, with another program or nowhere. In the Qt fallback a
    // foreign window cannot be seen, so the answer there is only ours or none.
    ActiveWindow activeWindow()
    {
        if (!m_c || !supported("_NET_ACTIVE_WINDOW"))
            return QGuiApplication::focusWindow() ? ActiveWindow::ours : ActiveWindow::none;
        const std::vector<uint32_t> active = values(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        if (active.empty() || active.front() == XCB_NONE)
            return ActiveWindow::none;
        return isOurs(active.front()) ? ActiveWindow::ours : ActiveWindow::foreign;
    }

    // Null covers both no active window and one of another program; activeWindow() tells these
    // apart.
    const QWindow* activeOwnWindow()
    {
        if (!m_c || !supported("_NET_ACTIVE_WINDOW"))
            return QGuiApplication::focusWindow();
        const std::vector<uint32_t> active = values(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        return active.empty() ? nullptr : ourWindow(active.front());
    }

    // Lists the primary screen first and the others in Qt's order. mainScreen() returns an index
    // into this list, so both must order the screens alike.
    std::vector<ScreenFrames> screens()
    {
        std::vector<ScreenFrames> result;
        QList<QScreen*> ordered = QGuiApplication::screens();
        // removeOne() fails for a null primary, so a null pointer is never put into the list.
        if (QScreen* primary = QGuiApplication::primaryScreen(); ordered.removeOne(primary))
            ordered.prepend(primary);
        const QRect first = firstScreenGeometry();
        for (QScreen* screen : ordered) {
            result.push_back({ ScreenSpace::fromNative(screen->geometry(), first),
                ScreenSpace::fromNative(workArea(screen, ordered.size()), first) });
        }
        return result;
    }

    // The index, in the order of screens(), of the screen with our focused window. If Qt lists A
    // and B and B is primary, the order is B, A, and focus on A gives 1. Without a focused window
    // the -1 is lifted to 0, the primary screen.
    std::optional<std::size_t> mainScreen()
    {
        QList<QScreen*> ordered = QGuiApplication::screens();
        if (ordered.isEmpty())
            return std::nullopt;
        QScreen* primary = QGuiApplication::primaryScreen();
        if (ordered.removeOne(primary))
            ordered.prepend(primary);
        const QWindow* focus = QGuiApplication::focusWindow();
        const qsizetype at = focus ? ordered.indexOf(focus->screen()) : -1;
        return std::size_t(std::max<qsizetype>(at, 0));
    }

    // Asks the server for the pointer state, because Qt does not see presses that go to other
    // programs' windows. Only buttons 1 to 3 count, which leaves out the wheel's buttons 4 and 5.
    // A failed query reads as no button down.
    bool buttonDown()
    {
        if (!m_c)
            return QGuiApplication::mouseButtons() != Qt::NoButton;
        XcbReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr));
        return pointer && (pointer->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3));
    }

    // Asks the server and not Qt, whose own idea of the position can lag behind what the window
    // manager did.
    std::optional<QRect> placeOnServer(QWindow* window)
    {
        if (!m_c || !window)
            return std::nullopt;
        return frameOf(xcb_window_t(window->winId()));
    }

    // The frames of other programs' visible windows that are kept below, in the stacking order of
    // the client list. The list is a snapshot, so a window may vanish while it is walked; it then
    // fails one of the queries and is skipped.
    std::vector<Rect> widgetFrames()
    {
        std::vector<Rect> frames;
        if (!m_c)
            return frames;
        const xcb_atom_t below = atom("_NET_WM_STATE_BELOW");
        const xcb_atom_t desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        const QRect first = firstScreenGeometry();
        for (const uint32_t window : values(m_root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) {
            if (isOurs(window) || !isViewable(window))
                continue;
            const std::vector<xcb_atom_t> states = atoms(window, atom("_NET_WM_STATE"));
            if (std::find(states.begin(), states.end(), below) == states.end())
                continue;
            const std::optional<QRect> frame = frameOf(window);
            if (!frame)
                continue;
            const std::vector<xcb_atom_t> types = atoms(window, atom("_NET_WM_WINDOW_TYPE"));
            // A desktop-type window is dropped only when it spans a whole screen, as a desktop
            // background does; a smaller one still counts.
            if (std::find(types.begin(), types.end(), desktopType) != types.end() && coversAScreen(*frame))
                continue;
            frames.push_back(ScreenSpace::fromNative(*frame, first));
        }
        return frames;
    }

    // A compositing manager announces itself by owning a selection named after the screen,
    // _NET_WM_CM_S0 for screen 0, so it is enough to ask whether that selection has an owner.
    bool compositing()
    {
        if (!m_c)
            return false;
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screenNumber);
        XcbReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, atom(name.constData())), nullptr));
        return owner && owner->owner != XCB_NONE;
    }

private:
    // Each name costs one round trip and is then served from m_atoms. A failed request is not
    // remembered, so the next call tries again.
    xcb_atom_t atom(const char* name)
    {
        const QByteArray key(name);
        if (const auto found = m_atoms.constFind(key); found != m_atoms.cend())
            return *found;
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(key.size()), name), nullptr));
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        if (reply)
            m_atoms.insert(key, value);
        return value;
    }

    // The 32-bit values of a property, only when it has exactly the expected type and format:
    // other programs' properties are outside input.
    std::vector<uint32_t> values(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        if (name == XCB_ATOM_NONE)
            return {};
        // The length counts 32-bit units, so at most 4096 values are read and a longer list is cut
        // off there.
        XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, name, type, 0, 4096), nullptr));
        if (!reply || reply->type != type || reply->format != 32)
            return {};
        const int bytes = xcb_get_property_value_length(reply.get());
        // The copy below takes `bytes` bytes into value_len slots, so the two must agree: 3 values
        // need exactly 12 bytes.
        if (bytes < 0 || uint64_t(bytes) != uint64_t(reply->value_len) * 4)
            return {};
        // An empty property (a work area list with no screen in it) has no value to copy.
        std::vector<uint32_t> result(reply->value_len);
        if (!result.empty())
            std::memcpy(result.data(), xcb_get_property_value(reply.get()), std::size_t(bytes));
        return result;
    }

    std::vector<xcb_atom_t> atoms(xcb_window_t window, xcb_atom_t name) { return values(window, name, XCB_ATOM_ATOM); }

    // The list is read afresh on each call, so a window manager started or replaced while we run
    // is noticed, at the price of a round trip.
    bool supported(const char* name)
    {
        const std::vector<xcb_atom_t> list = atoms(m_root, atom("_NET_SUPPORTED"));
        return std::find(list.begin(), list.end(), atom(name)) != list.end();
    }

    // Sends a request to the window manager: the message names `window` but is delivered to the
    // root with the substructure masks, which is where a window manager listens. The caller
    // flushes, so several messages can leave together.
    void send(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = type;
        // A client message holds five 32-bit values. Further ones are dropped, and those not given
        // stay 0 from the initialisation above.
        std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 5), event.data.data32);
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&event));
    }

    bool isOurs(uint32_t window) { return ourWindow(window) != nullptr; }

    const QWindow* ourWindow(uint32_t window)
    {
        if (window == XCB_NONE)
            return nullptr;
        const QWindowList ours = QGuiApplication::topLevelWindows();
        // handle() is tested before winId(), because winId() would create a native window for each
        // top-level window that has none.
        const auto found = std::find_if(
            ours.begin(), ours.end(), [&](const QWindow* w) { return w->handle() && uint32_t(w->winId()) == window; });
        return found == ours.end() ? nullptr : *found;
    }

    bool isViewable(xcb_window_t window)
    {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The window's rectangle on the root, in device-independent pixels.
    std::optional<QRect> frameOf(xcb_window_t window)
    {
        // The geometry reply gives a position relative to the parent, which is often the window
        // manager's frame. Only the size is taken from it, and the origin is translated to the
        // root separately. Either query fails if the window is gone.
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> place(
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr));
        if (!geometry || !place)
            return std::nullopt;
        const QScreen* primary = QGuiApplication::primaryScreen();
        const double ratio = primary ? primary->devicePixelRatio() : 1.0;
        // At a ratio of 2, an x of 301 and a width of 801 become 150 and 400, as fractions are cut
        // off.
        return QRect(int(place->dst_x / ratio), int(place->dst_y / ratio), int(geometry->width / ratio),
            int(geometry->height / ratio));
    }

    static bool coversAScreen(const QRect& frame)
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        return std::any_of(
            screens.begin(), screens.end(), [&](const QScreen* s) { return frame.contains(s->geometry()); });
    }

    // The part of the screen that panels leave free. The sources are tried in turn: the
    // per-monitor lists, then Qt when there is one screen, then the struts that windows reserve.
    QRect workArea(QScreen* screen, qsizetype screenCount)
    {
        if (!m_c)
            return screen->availableGeometry();
        const double ratio = screen->devicePixelRatio();
        // Qt scales a screen's size but leaves its top-left corner in native pixels. A 1920x1080
        // screen at x 3840 with ratio 2 is therefore 3840x2160 native, still at x 3840.
        const QRect native(screen->geometry().topLeft(), screen->geometry().size() * ratio);
        const auto toLogical = [&](const QRect& r) {
            // Only the distance from the screen's corner is scaled: an area starting 60 native
            // pixels below the corner starts 30 below it at ratio 2.
            return QRect(screen->geometry().topLeft() + (r.topLeft() - native.topLeft()) / ratio, r.size() / ratio);
        };
        // Work areas per monitor, as some window managers publish them for the current desktop.
        const std::vector<uint32_t> current = values(m_root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
        if (!current.empty()) {
            const QByteArray name = "_GTK_WORKAREAS_D" + QByteArray::number(current.front());
            const std::vector<uint32_t> raw = values(m_root, atom(name.constData()), XCB_ATOM_CARDINAL);
            std::vector<QRect> areas;
            // Four values make one rectangle. An incomplete group at the end is ignored, so 10
            // values give two areas.
            for (std::size_t i = 0; i + 3 < raw.size(); i += 4)
                areas.emplace_back(int(raw[i]), int(raw[i + 1]), int(raw[i + 2]), int(raw[i + 3]));
            if (const std::optional<QRect> area = WorkArea::onScreen(native, areas))
                return toLogical(*area);
        }
        // With one screen the toolkit reads the window manager's work area itself.
        if (screenCount == 1)
            return screen->availableGeometry();
        // Struts are measured from the edges of the whole root window and not of one monitor, so
        // its full size is needed to place them.
        XcbReply<xcb_get_geometry_reply_t> rootGeometry(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_root), nullptr));
        if (!rootGeometry)
            return screen->availableGeometry();
        const QSize display(rootGeometry->width, rootGeometry->height);
        std::vector<WorkArea::Strut> struts;
        for (const uint32_t window : values(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
            const std::vector<uint32_t> partial = values(window, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL);
            // A window may set both strut properties. The partial one also says which stretch of
            // the edge is taken, so it wins, and skipping the rest keeps the window from being
            // counted twice.
            if (partial.size() >= 12) {
                std::vector<int> v(partial.begin(), partial.begin() + 12);
                struts.push_back({ v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11] });
                continue;
            }
            const std::vector<uint32_t> whole = values(window, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL);
            if (whole.size() >= 4)
                struts.push_back(
                    WorkArea::Strut::wholeEdges(int(whole[0]), int(whole[1]), int(whole[2]), int(whole[3]), display));
        }
        return toLogical(WorkArea::freeArea(native, display, struts));
    }

    // Borrowed from the toolkit and never disconnected here; null off X11.
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    int m_screenNumber = 0;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

} // namespace

// Each function that needs the helper holds a share of it, so the helper lives until the last copy
// of those functions is gone.
WindowSystem X11WindowSystem::make()
{
    auto x = std::make_shared<X11Windows>();
    WindowSystem ws;
    ws.applyLevel = [x](QWindow* window, int level) { x->applyLevel(window, level); };
    ws.raiseInLayer = [x](QWindow* window) { x->raiseInLayer(window); };
    ws.makeKey = [x](QWindow* window, uint32_t time) { x->makeKey(window, time); };
    ws.activeWindow = [x] { return x->activeWindow(); };
    ws.activeOwnWindow = [x] { return x->activeOwnWindow(); };
    ws.screens = [x] { return x->screens(); };
    ws.mainScreen = [x] { return x->mainScreen(); };
    // The application object owns the watcher and deletes it at exit. The guarded pointer then
    // turns null, and a later subscription does nothing.
    QPointer<ScreenWatcher> watcher = new ScreenWatcher(qGuiApp);
    ws.onScreensChanged = [watcher](QObject* context, std::function<void()> handler) {
        if (watcher)
            QObject::connect(watcher, &ScreenWatcher::screensChanged, context, std::move(handler));
    };
    // The first screen is looked up on each call, so a change of primary screen or resolution
    // takes effect at once.
    ws.toNative = [](const Rect& rect) { return ScreenSpace::toNative(rect, firstScreenGeometry()); };
    ws.fromNative = [](const QRect& rect) { return ScreenSpace::fromNative(rect, firstScreenGeometry()); };
    ws.buttonDown = [x] { return x->buttonDown(); };
    ws.placeOnServer = [x](QWindow* window) { return x->placeOnServer(window); };
    ws.widgetFrames = [x] { return x->widgetFrames(); };
    ws.reduceMotion = [] { return readReduceMotion(); };
    ws.compositing = [x] { return x->compositing(); };
    return ws;
}

/*
 * Drives a real X display from a second client and checks which application the observer names as
 * frontmost. The client creates windows with chosen identifying properties, then moves the
 * active-window mark on the root window or the keyboard focus. A table of steps gives the expected
 * application after each move, and the list of expected reports grows only when that value
 * changes. Each step waits for the observer to catch up, because X events arrive through the event
 * loop.
 */
#include "Services/FrontmostAppObserver.h"
#include "Services/AccessibilityTrust.h"
#include "Support/EventLoopWait.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"
#include "XSession.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{

// Another X client that makes windows and marks one of them active, as a window manager would.
class TestClient
{
public:
    // On `display`, DISPLAY when empty.
    explicit TestClient(const QByteArray& display = {})
        : m_connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~TestClient()
    {
        // The windows vanish with the connection, so the root window must not go on naming one of
        // them as active.
        setActive(XCB_NONE);
        xcb_disconnect(m_connection);
    }

    xcb_window_t window(const WindowHints& hints)
    {
        const xcb_window_t id = xcb_generate_id(m_connection);
        // The window stays unmapped; properties can be set and read without showing it, and only
        // focus() needs it on screen.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, m_root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray utf8 = "UTF8_STRING";
        if (!hints.gtkApplicationId.isEmpty())
            set(id, atom("_GTK_APPLICATION_ID"), atom(utf8), hints.gtkApplicationId.toUtf8());
        if (!hints.kdeDesktopFile.isEmpty())
            set(id, atom("_KDE_NET_WM_DESKTOP_FILE"), atom(utf8), hints.kdeDesktopFile.toUtf8());
        // WM_CLASS holds instance and class, each closed by a zero byte:
        // "Navigator\0Firefox-esr\0".
        if (!hints.wmClass.isEmpty() || !hints.wmInstance.isEmpty())
            set(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                hints.wmInstance.toLatin1() + '\0' + hints.wmClass.toLatin1() + '\0');
        return id;
    }
    // Marks a window as made by this process, on this host, as the toolkit marks its windows.
    void ownedBy(xcb_window_t window, uint32_t pid, const QByteArray& host)
    {
        set(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
            QByteArray(reinterpret_cast<const char*>(&pid), sizeof pid));
        set(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
    }
    void transientFor(xcb_window_t dialog, xcb_window_t owner)
    {
        set(dialog, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
            QByteArray(reinterpret_cast<const char*>(&owner), sizeof owner));
    }
    // Maps `window` and gives it the keyboard; XCB_NONE gives it to wherever the pointer is.
    void focus(xcb_window_t window)
    {
        // The X server refuses the focus to a window that is not viewable, so mapping comes first.
        if (window != XCB_NONE)
            xcb_map_window(m_connection, window);
        constexpr xcb_window_t pointerRoot = 1;
        xcb_set_input_focus(
            m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window != XCB_NONE ? window : pointerRoot, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }
    void setActive(xcb_window_t window)
    {
        set(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW,
            QByteArray(reinterpret_cast<const char*>(&window), sizeof window));
    }

private:
    void set(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const QByteArray& value)
    {
        // Windows and cardinals are 32-bit items, everything else is bytes. The length counts
        // items: a 4-byte pid gives 4 * 8 / 32 = 1, a 5-byte string gives 5 * 8 / 8 = 5.
        const int format = type == XCB_ATOM_WINDOW || type == XCB_ATOM_CARDINAL ? 32 : 8;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, name, type, format,
            static_cast<uint32_t>(value.size() * 8 / format), value.constData());
        // xcb buffers requests; without the flush the change could stay in this client while the
        // test waits for it.
        xcb_flush(m_connection);
    }
    xcb_atom_t atom(const QByteArray& name)
    {
        // Waits for the server's answer. Passing false creates the atom when no client has used
        // the name before.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, false, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        // xcb allocates replies with malloc and leaves them to the caller.
        std::free(reply);
        return value;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};

class FrontmostAppObserverTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display";
    }
};

// One test drives the display's active window from start to end, so no other test of this
// binary can change it in between.
TEST_F(FrontmostAppObserverTest, ReportsEachApplicationChangeOnce)
{
    const QString apps = path(QStringLiteral("applications"));
    // StartupWMClass ties the window class "Firefox-esr" to this file, whose name gives the
    // expected id "firefox-esr".
    TreeBuilder(apps).file(QStringLiteral("firefox-esr.desktop"),
        "[Desktop Entry]\nType=Application\nName=Firefox\nStartupWMClass=Firefox-esr\n");
    std::vector<std::optional<QString>> reports;
    FrontmostAppObserver observer(
        [&](const std::optional<QString>& id) { reports.push_back(id); }, DesktopAppIndex::scan({ apps }));
    ASSERT_TRUE(observer.isAvailable());

    TestClient client;
    const xcb_window_t files = client.window({ QStringLiteral("org.gnome.Files"), {}, {}, {} });
    const xcb_window_t filesAgain = client.window({ QStringLiteral("org.gnome.Files"), {}, {}, {} });
    const xcb_window_t dolphin = client.window({ {}, QStringLiteral("org.kde.dolphin"), {}, {} });
    const xcb_window_t firefox = client.window({ {}, {}, QStringLiteral("Navigator"), QStringLiteral("Firefox-esr") });
    // Without any hints of its own, the dialog can only be named through the window it belongs to.
    const xcb_window_t dialog = client.window({});
    client.transientFor(dialog, firefox);
    const xcb_window_t xterm = client.window({ {}, {}, QStringLiteral("xterm"), QStringLiteral("XTerm") });
    const xcb_window_t bare = client.window({});
    char host[256] = {};
    // One byte is held back because gethostname() may leave a truncated name without its closing
    // zero.
    gethostname(host, sizeof host - 1);
    const xcb_window_t ours = client.window({ {}, {}, QStringLiteral("brimcove"), QStringLiteral("Brimcove") });
    client.ownedBy(ours, static_cast<uint32_t>(getpid()), host);
    // Same pid and class as `ours`, but a pid means nothing on another host, so this window must
    // be named by its class.
    const xcb_window_t elsewhere = client.window({ {}, {}, QStringLiteral("brimcove"), QStringLiteral("Brimcove") });
    client.ownedBy(elsewhere, static_cast<uint32_t>(getpid()), "another-host");

    const struct {
        xcb_window_t active;
        std::optional<QString> reported; // after this step; the same as before means no report
    } steps[] = {
        { files, QStringLiteral("org.gnome.Files") },
        { filesAgain, QStringLiteral("org.gnome.Files") },
        { dolphin, QStringLiteral("org.kde.dolphin") },
        { firefox, QStringLiteral("firefox-esr") },
        { dialog, QStringLiteral("firefox-esr") },
        { xterm, QStringLiteral("XTerm") },
        { bare, std::nullopt },
        { ours, QStringLiteral("global.vantro.brimcove") },
        { elsewhere, QStringLiteral("Brimcove") },
        { XCB_NONE, std::nullopt },
        { files, QStringLiteral("org.gnome.Files") },
    };
    std::vector<std::optional<QString>> expected;
    for (const auto& step : steps) {
        // Mirrors the rule of reporting changes only, with "no application" as the starting point.
        // `filesAgain` and `dialog` add nothing, so the eleven steps leave nine expected reports.
        if (expected.empty() ? step.reported.has_value() : expected.back() != step.reported)
            expected.push_back(step.reported);
        client.setActive(step.active);
        // Whatever this step reports has arrived once the observer sees the same as the display.
        ASSERT_TRUE(runUntil([&] {
            // Both are needed: frontmost() alone would miss a repeated report, and the count alone
            // would miss a wrong application.
            return reports.size() == expected.size() && observer.frontmost() == step.reported;
        })) << "step "
            << (&step - steps);
    }
    EXPECT_EQ(reports, expected);
}

// A window manager that names no active window for a moment while the keyboard moves: the
// keyboard's new window tells the application.
class FrontmostAppObserverFocusTest : public XSession
{
};

TEST_F(FrontmostAppObserverFocusTest, NoActiveWindowIsReadFromWhereTheKeyboardIs)
{
    std::vector<std::optional<QString>> reports;
    // The index is empty, so a window class such as "XTerm" is reported as it stands.
    FrontmostAppObserver observer(
        [&](const std::optional<QString>& id) { reports.push_back(id); }, DesktopAppIndex {}, display());
    ASSERT_TRUE(observer.isAvailable());

    TestClient client(display());
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const xcb_window_t ours = client.window({ {}, {}, QStringLiteral("brimcove"), QStringLiteral("Brimcove") });
    const xcb_window_t oursToo = client.window({ {}, {}, QStringLiteral("brimcove"), QStringLiteral("Brimcove") });
    for (const xcb_window_t window : { ours, oursToo })
        client.ownedBy(window, static_cast<uint32_t>(getpid()), host);
    const xcb_window_t xterm = client.window({ {}, {}, QStringLiteral("xterm"), QStringLiteral("XTerm") });

    const QString own = FrontmostAppObserver::ownAppId;
    // With no active window, the keyboard's window decides. Moving it to `oursToo` stays within
    // this process and reports nothing, moving it to `xterm` reports "XTerm", and taking it from
    // every window reports no application. The six steps give four reports.
    const struct {
        xcb_window_t active;
        xcb_window_t keyboard;
        std::optional<QString> reported; // after this step; the same as before means no report
    } steps[] = {
        { ours, ours, own },
        { XCB_NONE, oursToo, own },
        { oursToo, oursToo, own },
        { XCB_NONE, xterm, QStringLiteral("XTerm") },
        { XCB_NONE, XCB_NONE, std::nullopt },
        { ours, ours, own },
    };
    std::vector<std::optional<QString>> expected;
    for (const auto& step : steps) {
        if (expected.empty() ? step.reported.has_value() : expected.back() != step.reported)
            expected.push_back(step.reported);
        // The focus moves first, and the server handles one client's requests in order; otherwise
        // the observer could see the active window cleared while the keyboard is still in its
        // former window.
        client.focus(step.keyboard);
        client.setActive(step.active);
        ASSERT_TRUE(runUntil([&] {
            return reports.size() == expected.size() && observer.frontmost() == step.reported;
        })) << "step "
            << (&step - steps);
    }
    EXPECT_EQ(reports, expected);
}

TEST(FrontmostAppObserverWithoutDisplayTest, ReportsNothing)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    // Any report at all fails the test, even one saying that no application is in front.
    FrontmostAppObserver observer([](const std::optional<QString>&) { FAIL(); }, DesktopAppIndex {});
    EXPECT_FALSE(observer.isAvailable());
    EXPECT_EQ(observer.frontmost(), std::nullopt);
    EXPECT_FALSE(isAccessibilityTrusted());
    // Later tests in this process read DISPLAY too. If it was unset it comes back empty, which
    // their skip checks treat the same way.
    qputenv("DISPLAY", display);
}

TEST(AccessibilityTrustTest, TrustedOnXButNotOnWayland)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display";
    EXPECT_TRUE(isAccessibilityTrusted());
    // DISPLAY stays set and no compositor is started: this variable alone must turn the answer to
    // false.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_FALSE(isAccessibilityTrusted());
    // The environment belongs to the whole process, so later tests would otherwise appear to run
    // on Wayland.
    qunsetenv("WAYLAND_DISPLAY");
}

} // namespace

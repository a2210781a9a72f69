#pragma once

#include "Support/EventLoopWait.h"

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

// A client of the test's own on the private display: windows, key grabs and synthetic input
// through XTest, as another program would make them.
class XClient
{
public:
    explicit XClient(const QByteArray& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    xcb_connection_t* get() const { return m_c; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(const char* name);

    // A mapped top-level window; `type` is a _NET_WM_WINDOW_TYPE_* name or empty, `pid` goes
    // into _NET_WM_PID when not 0. Waits until it is viewable or the deadline has passed.
    xcb_window_t window(int x, int y, int width, int height, const char* type, uint32_t pid,
        std::chrono::milliseconds deadline = std::chrono::seconds(20));
    bool isViewable(xcb_window_t window);
    // A property of `window` as 32-bit values, whatever its type; empty when absent.
    std::vector<uint32_t> values(xcb_window_t window, const char* property);
    bool hasState(xcb_window_t window, const char* state);
    // The window a window is a child of; a window manager puts the windows it manages in frames.
    xcb_window_t parent(xcb_window_t window);

    // The middle of a window in root coordinates, wherever a window manager put it.
    std::pair<int, int> centre(xcb_window_t window);
    // Where a window is on the root, in pixels; empty when it is gone.
    QRect frame(xcb_window_t window);
    xcb_keycode_t keycode(uint32_t keysym);
    // A press of a key comes after the server's clock has moved on from the key's last
    // release, as a hand's does: a program may take a press at the very time of a release for
    // the keyboard's auto-repeat.
    void key(uint32_t keysym, bool press);
    void moveTo(int x, int y);
    // The left button unless another is named (3 is the right one).
    void button(bool press, uint8_t number = 1);
    void click(int x, int y, int count);
    // The error code of grabbing `keysym` with `modifiers` on the root, 0 on success.
    int grabKey(uint32_t keysym, uint16_t modifiers);
    // Whether another client holds the keyboard grabbed (an open menu does), found by trying to
    // grab it for a moment.
    bool keyboardGrabbedElsewhere();
    // Returns once the server has handled everything sent so far.
    void sync();
    // The server's time now, as it stamps input and property changes.
    uint32_t time();

private:
    xcb_connection_t* m_c;
    xcb_window_t m_root;
    xcb_key_symbols_t* m_symbols;
    // An unmapped window whose property changes tell the server's time.
    xcb_window_t m_clock = XCB_NONE;
    // The server's time just after each key's last release.
    std::map<xcb_keycode_t, uint32_t> m_released;
};

// A private X server for one test, with a window manager when asked: tests run side by side
// and must not share grabs, windows or a window manager. Skips the test when no X is around
// (DISPLAY unset), since the server is only started where X tests are meant to run.
class XSession : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void startWindowManager();
    // Kills the X server under whatever runs on it, as a crash of the server would.
    void killServer();
    QByteArray display() const { return m_display; }
    XClient& client() { return *m_client; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QByteArray m_display;
    std::unique_ptr<XClient> m_client;
};

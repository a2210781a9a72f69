/*
 * Checks how widgetFrames() picks windows out of the root's stacking list and reports their
 * frames. The tests write window states and the list through the test client, then read the result
 * through X11WindowSystem. One feeds a usable list, the other lists and states of a wrong type or
 * format.
 */
#include "Services/X11WindowSystem.h"
#include "X11/XApplication.h"

// The stacking list belongs to the window manager and is outside input; these tests write it
// themselves, so they run without one.
class WidgetFrames : public XApplication
{
protected:
    WidgetFrames() { withWindowManager = false; }

    // `length` counts items of `format` bits, not bytes. The sync also pushes out earlier requests
    // on this connection, such as the widget's state.
    void setRoot(const char* name, xcb_atom_t type, uint8_t format, uint32_t length, const void* data)
    {
        xcb_change_property(
            client().get(), XCB_PROP_MODE_REPLACE, client().root(), client().atom(name), type, format, length, data);
        client().sync();
    }
};

TEST_F(WidgetFrames, ListsOtherProgramsWindowsThatKeepBelow)
{
    // The bottom edge is 50 + 150 = 200 from the top, so the expected y is 800 - 200 = 600.
    const xcb_window_t widget = client().window(100, 50, 200, 150, "", 0);
    const xcb_window_t ordinary = client().window(400, 50, 200, 150, "", 0);
    const xcb_atom_t below = client().atom("_NET_WM_STATE_BELOW");
    xcb_change_property(
        client().get(), XCB_PROP_MODE_REPLACE, widget, client().atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &below);
    // The last id is not one created here; the result must still hold just the widget.
    const uint32_t list[] = { widget, ordinary, 0x7fffffff };
    setRoot("_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 32, 3, list);

    const WindowSystem windows = X11WindowSystem::make();
    // Xvfb's one screen is 1280 × 800: y counts up from its bottom.
    EXPECT_EQ(windows.widgetFrames(), (std::vector<Rect> { Rect { 100, 600, 200, 150 } }));
}

TEST_F(WidgetFrames, IgnoresAStackingListOfTheWrongTypeOrLength)
{
    const xcb_window_t widget = client().window(100, 50, 200, 150, "", 0);
    const xcb_atom_t below = client().atom("_NET_WM_STATE_BELOW");
    xcb_change_property(
        client().get(), XCB_PROP_MODE_REPLACE, widget, client().atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &below);
    // Made before any list is written, so each call below has to reflect the property as it is
    // then.
    const WindowSystem windows = X11WindowSystem::make();

    const uint32_t list[] = { widget };
    setRoot("_NET_CLIENT_LIST_STACKING", XCB_ATOM_CARDINAL, 32, 1, list);
    EXPECT_TRUE(windows.widgetFrames().empty());
    const char shortList[] = { 1, 2, 3 };
    setRoot("_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 8, 3, shortList);
    EXPECT_TRUE(windows.widgetFrames().empty());
    const uint16_t halfWords[] = { 1, 2, 3 };
    setRoot("_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 16, 3, halfWords);
    EXPECT_TRUE(windows.widgetFrames().empty());
    // A state list of the wrong type on the window itself is no state.
    setRoot("_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, 32, 1, list);
    // The list is valid again, so only the state's type can empty the result.
    xcb_change_property(client().get(), XCB_PROP_MODE_REPLACE, widget, client().atom("_NET_WM_STATE"),
        XCB_ATOM_CARDINAL, 32, 1, &below);
    client().sync();
    EXPECT_TRUE(windows.widgetFrames().empty());
}

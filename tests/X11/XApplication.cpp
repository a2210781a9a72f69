#include "X11/XApplication.h"

#include <algorithm>

namespace
{
int argc = 1;
char name[] = "x11_tests";
char* argv[] = { name, nullptr };
} // namespace

void XApplication::SetUp()
{
    XSession::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    if (withWindowManager)
        startWindowManager();
    if (HasFatalFailure())
        return;
    if (beforeApplication)
        beforeApplication();
    qputenv("DISPLAY", display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    m_app = std::make_unique<QApplication>(argc, argv);
}

void XApplication::TearDown()
{
    m_app.reset();
    XSession::TearDown();
}

std::vector<uint32_t> XApplication::values(xcb_window_t window, const char* property)
{
    xcb_connection_t* c = client().get();
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, client().atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::vector<uint32_t> result;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        result.assign(data, data + reply->value_len);
    }
    std::free(reply);
    return result;
}

bool XApplication::hasState(xcb_window_t window, const char* state)
{
    const auto states = values(window, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), client().atom(state)) != states.end();
}

int XApplication::stackingIndex(xcb_window_t window)
{
    const auto list = values(client().root(), "_NET_CLIENT_LIST_STACKING");
    const auto at = std::find(list.begin(), list.end(), window);
    return at == list.end() ? -1 : int(at - list.begin());
}

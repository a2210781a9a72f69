/*
 * Sets up the server, the optional window manager and the hook before QApplication connects; the
 * query helpers ask through the test client, not through Qt.
 */
#include "X11/XApplication.h"

#include <algorithm>

namespace
{
// QApplication keeps references to these, so they must outlive it.
int argc = 1;
char name[] = "x11_tests";
char* argv[] = { name, nullptr };
} // namespace

void XApplication::SetUp()
{
    XSession::SetUp();
    // A skip or fatal failure only leaves the function it occurs in, so the caller has to check.
    if (IsSkipped() || HasFatalFailure())
        return;
    if (withWindowManager)
        startWindowManager();
    if (HasFatalFailure())
        return;
    if (beforeApplication)
        beforeApplication();
    // Read while QApplication is constructed, so both must be set first.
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
    return client().values(window, property);
}

bool XApplication::hasState(xcb_window_t window, const char* state)
{
    return client().hasState(window, state);
}

int XApplication::stackingIndex(xcb_window_t window)
{
    const auto list = values(client().root(), "_NET_CLIENT_LIST_STACKING");
    const auto at = std::find(list.begin(), list.end(), window);
    return at == list.end() ? -1 : int(at - list.begin());
}

/*
 * Opens a short-lived X connection and reports whether the server speaks XInput 2 or later,
 * refusing a Wayland session or an empty DISPLAY before connecting.
 */
#include "Services/AccessibilityTrust.h"
#include "Services/SessionType.h"

#include <QString>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

bool isAccessibilityTrusted()
{
    if (isWaylandSession() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    // xcb_connect() returns a connection object even when it fails, so the error state is tested,
    // not a null pointer.
    if (xcb_connection_has_error(connection.get()))
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection.get(), &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    const std::unique_ptr<xcb_input_xi_query_version_reply_t, decltype(&std::free)> version(
        xcb_input_xi_query_version_reply(connection.get(), xcb_input_xi_query_version(connection.get(), 2, 0), nullptr),
        &std::free);
    return version && version->major_version >= 2;
}

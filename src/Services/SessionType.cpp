/*
 * Judges by the environment alone; either variable is enough.
 */
#include "Services/SessionType.h"

#include <QString>

bool isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QStringLiteral("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

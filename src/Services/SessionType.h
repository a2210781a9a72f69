#pragma once

// Whether this is a Wayland session: an X connection (through XWayland) then sees only the
// program's own windows, so global input and key grabs reach nothing else.
bool isWaylandSession();

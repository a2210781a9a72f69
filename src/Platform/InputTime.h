#pragma once

#include <cstdint>

// The X time of an input event that reached us outside the toolkit's own connection (a global
// hot key) while it is being handled, so that a window it brings forward can take the keyboard
// past the window manager's focus-stealing prevention. Main thread only.
namespace InputTime
{

// 0 outside such an event.
uint32_t current();

// Makes `time` current for the lifetime of the scope.
class Scope
{
public:
    explicit Scope(uint32_t time);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    uint32_t m_previous;
};

} // namespace InputTime

/*
 * Keeps one time for the process, which nested scopes replace and then put back in reverse order.
 */
#include "Platform/InputTime.h"

namespace InputTime
{

namespace
{
    uint32_t now = 0;
} // namespace

uint32_t current()
{
    return now;
}

Scope::Scope(uint32_t time)
    : m_previous(now)
{
    now = time;
}

Scope::~Scope()
{
    now = m_previous;
}

} // namespace InputTime

/*
 * Recognises outdated waits by a counter: a key lifts the hold only while it equals the latest
 * count.
 */
#include "FoldView/TransientHold.h"

std::uint64_t TransientHold::start()
{
    m_held = true;
    return ++m_key;
}

std::optional<std::uint64_t> TransientHold::resume()
{
    if (!m_held)
        return std::nullopt;
    return ++m_key;
}

bool TransientHold::expire(std::uint64_t key)
{
    if (key != m_key || !m_held)
        return false;
    m_held = false;
    return true;
}

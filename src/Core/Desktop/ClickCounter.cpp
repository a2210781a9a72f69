#include "Desktop/ClickCounter.h"

#include <cstdlib>

int ClickCounter::press(uint32_t time, int x, int y)
{
    // Unsigned subtraction measures the gap across the wrap of the server clock too.
    const bool sameSeries = m_count > 0 && time - m_time <= m_interval && std::abs(x - m_x) <= m_distance
        && std::abs(y - m_y) <= m_distance;
    m_count = sameSeries ? m_count + 1 : 1;
    m_time = time;
    m_x = x;
    m_y = y;
    return m_count;
}

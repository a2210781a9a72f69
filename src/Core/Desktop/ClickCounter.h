#pragma once

#include <cstdint>

// Counts the clicks of one button as the desktop counts them: a press belongs to the same
// series as the one before when it follows within the interval and lies within the distance
// on both axes; otherwise it starts a new series.
class ClickCounter
{
public:
    static constexpr uint32_t defaultInterval = 400; // milliseconds
    static constexpr int defaultDistance = 4; // pixels

    explicit ClickCounter(uint32_t interval = defaultInterval, int distance = defaultDistance)
        : m_interval(interval)
        , m_distance(distance)
    {
    }

    // The press at server time `time` (milliseconds, wrapping at 2^32) and position (x, y):
    // answers its number in its series, 1 for a single click, 2 for the second of a double.
    int press(uint32_t time, int x, int y);

private:
    uint32_t m_interval;
    int m_distance;
    int m_count = 0;
    uint32_t m_time = 0;
    int m_x = 0;
    int m_y = 0;
};

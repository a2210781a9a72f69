#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// A state that holds until a wait after its latest start has passed: a flash in the status
// line, the banner of a refused drop. Each start outdates the waits begun before it, so only the
// newest wait lifts the hold. The owner runs the waits on its scheduler and hands their keys back.
class TransientHold
{
public:
    static constexpr std::chrono::milliseconds standard { 5000 };

    explicit TransientHold(std::chrono::milliseconds duration = standard)
        : m_duration(duration)
    {
    }

    std::chrono::milliseconds duration() const { return m_duration; }
    bool held() const { return m_held; }

    // Holds (again); answers the key of the wait that lifts it.
    std::uint64_t start();
    // The view left the screen: outdates the running wait and keeps what is held.
    void pause() { ++m_key; }
    // The view is back: the key of a fresh wait while something is held, none otherwise.
    std::optional<std::uint64_t> resume();
    // A wait has passed; lifts the hold when it is the newest one. Answers whether it lifted it.
    bool expire(std::uint64_t key);

private:
    std::chrono::milliseconds m_duration;
    std::uint64_t m_key = 0;
    bool m_held = false;
};

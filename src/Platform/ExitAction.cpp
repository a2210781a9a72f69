#include "Platform/ExitAction.h"

#include <cstdlib>
#include <utility>

namespace ExitAction
{

namespace
{

    std::function<void()>& slot()
    {
        static std::function<void()> action;
        return action;
    }

    void run()
    {
        if (auto action = std::exchange(slot(), {}))
            action();
    }

} // namespace

void set(std::function<void()> action)
{
    // Registered after the slot exists, so the handler runs before the slot is destroyed.
    static const bool registered = [] {
        slot();
        return std::atexit(run) == 0;
    }();
    (void)registered;
    slot() = std::move(action);
}

void clear()
{
    slot() = {};
}

} // namespace ExitAction

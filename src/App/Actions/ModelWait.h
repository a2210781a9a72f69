#pragma once

#include "Actions/BrimcoveIntentError.h"
#include "Platform/Scheduler.h"

#include <expected>
#include <functional>

class AppModel;

// The wait of every action for the model the shell publishes: the model at once when it is there,
// else up to 50 checks 100 ms apart on the scheduler, and `notReady` 100 ms after the last one.
// The wait never blocks: the event loop, and with it the start-up, runs on meanwhile.
namespace ModelWait
{

using Done = std::function<void(std::expected<AppModel*, BrimcoveIntentError> model)>;

inline constexpr int checks = 50;
inline constexpr std::chrono::milliseconds interval { 100 };

// Calls `done` once, at once when the model is published. Cancelling or dropping the handle ends
// the wait without calling it.
TaskHandle sharedModel(const Scheduler& scheduler, Done done);

} // namespace ModelWait

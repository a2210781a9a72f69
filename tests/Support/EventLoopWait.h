#pragma once

#include <chrono>
#include <functional>

// Runs the event loop until `done` holds or the (generous) deadline passes; answers `done()`.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(20));
// Runs the event loop for a while, to let anything that is still due arrive.
void runFor(std::chrono::milliseconds duration);

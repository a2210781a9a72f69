#pragma once

#include <functional>

// One action run when the process ends through exit() without passing the normal quit: Qt
// ends the program that way when its X connection breaks. Run at most once, before static
// objects are destroyed; main thread only.
namespace ExitAction
{

// Replaces the action.
void set(std::function<void()> action);
// Forgets the action, once the normal quit has done its work or its owner goes.
void clear();

} // namespace ExitAction

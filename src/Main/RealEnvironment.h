#pragma once

#include "App/AppModel.h"

// What the model reaches of a real session besides its desktop services; tests build their own.
namespace RealEnvironment
{

// The user's own settings domain, the system clock, the exclusive rename, the desktop's trash,
// opendir, the screenshot tool's settings and this process.
AppModel::Environment make();

} // namespace RealEnvironment

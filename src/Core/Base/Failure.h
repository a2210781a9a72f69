#pragma once

#include "Base/BrimcoveError.h"
#include "Base/PlatformError.h"

#include <variant>

// What an operation reports when it can fail both with one of our own errors and with an
// error of the platform that it passes through unchanged.
using Failure = std::variant<BrimcoveError, PlatformError>;

// The error's description: our own message, or the platform's text unchanged.
QString describe(const Failure& failure);

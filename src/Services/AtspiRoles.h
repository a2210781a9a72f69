#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// The accessibility roles under a point of the screen, read over AT-SPI. Every call waits at
// most `timeout` and never past the caller's deadline. Replies are taken only in the shape
// the protocol gives them: a program answering anything else has no roles to offer.
namespace AtspiRoles
{

inline constexpr std::chrono::milliseconds timeout { 300 };

// The address of the accessibility bus, asked of the session bus; none without one.
std::optional<QString> busAddress(QDeadlineTimer deadline);

// The role names of the deepest element at screen point (x, y) in the largest top-level
// element of process `pid` that holds the point, then of its parents, at most 12, ending below
// that top-level element. Empty when the process exposes nothing there, and when the deadline
// passes before the roles are known.
QList<QString> at(const QString& busAddress, uint32_t pid, int x, int y, QDeadlineTimer deadline);

} // namespace AtspiRoles

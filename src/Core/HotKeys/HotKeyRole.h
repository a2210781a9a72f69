#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The seven global hot keys. The number is also the key's identifier when it is registered.
enum class HotKeyRole : std::uint32_t {
    hideIcons = 1,
    raiseFolds = 2,
    hideWidgets = 3,
    newFold = 4,
    expandFolds = 5,
    hideFolds = 6,
    alignFolds = 7,
};

namespace HotKeyRoles
{

// Every role, in order.
inline constexpr std::array<HotKeyRole, 7> all
    = { HotKeyRole::hideIcons, HotKeyRole::raiseFolds, HotKeyRole::hideWidgets, HotKeyRole::newFold,
          HotKeyRole::expandFolds, HotKeyRole::hideFolds, HotKeyRole::alignFolds };

constexpr std::uint32_t number(HotKeyRole role)
{
    return static_cast<std::uint32_t>(role);
}

// The role numbered 1 to 7; none for any other number.
std::optional<HotKeyRole> fromNumber(std::uint32_t number);

// What the role's key does, as the clash message names it ("hiding or showing icons").
QString words(HotKeyRole role);

} // namespace HotKeyRoles

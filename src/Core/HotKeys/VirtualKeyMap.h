#pragma once

#include <cstdint>
#include <optional>

// Stored hot keys keep the virtual key codes of the ANSI keyboard (4 is H) and the modifier
// mask Command 0x100, Shift 0x200, Option 0x800, Control 0x1000. These translate them to X:
// a key code to the keysym of the same key, and the mask to the core modifier bits, with
// Command as Super (Mod4) and Option as Alt (Mod1).
namespace VirtualKeyMap
{

inline constexpr uint32_t command = 0x100;
inline constexpr uint32_t shift = 0x200;
inline constexpr uint32_t option = 0x800;
inline constexpr uint32_t control = 0x1000;

// The keysym of a virtual key code, none for a code outside the 68 known keys.
std::optional<uint32_t> keysym(uint32_t keyCode);

// The virtual key code of a keysym; a letter counts in either case. None for other keysyms.
std::optional<uint32_t> keyCode(uint32_t keysym);

// The X modifier mask (Shift 1, Control 4, Mod1 8, Mod4 64) of a modifier mask; bits other
// than the four modifiers are dropped.
uint16_t xModifiers(uint32_t modifiers);

} // namespace VirtualKeyMap

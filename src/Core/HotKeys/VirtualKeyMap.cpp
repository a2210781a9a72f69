/*
 * Translates between the stored virtual key codes and X11 keysyms, and turns stored modifiers into
 * an X11 modifier mask. One table serves both directions, so each code and each keysym may appear
 * in it only once; a search returns the first match.
 */
#include "HotKeys/VirtualKeyMap.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{

// These are the X11 mask bits for Shift, Control, Mod1 and Mod4; by common convention Mod1 is Alt
// and Mod4 is Super.
constexpr uint16_t xShift = 1;
constexpr uint16_t xControl = 4;
constexpr uint16_t xMod1 = 8;
constexpr uint16_t xMod4 = 64;

// Virtual key code and keysym of each key; letters as their lower-case keysyms.
constexpr std::array<std::pair<uint32_t, uint32_t>, 68> keys { {
    { 0, 'a' }, { 1, 's' }, { 2, 'd' }, { 3, 'f' }, { 4, 'h' }, { 5, 'g' }, { 6, 'z' }, { 7, 'x' }, { 8, 'c' },
    { 9, 'v' }, { 11, 'b' }, { 12, 'q' }, { 13, 'w' }, { 14, 'e' }, { 15, 'r' }, { 16, 'y' }, { 17, 't' }, { 18, '1' },
    { 19, '2' }, { 20, '3' }, { 21, '4' }, { 22, '6' }, { 23, '5' }, { 24, '=' }, { 25, '9' }, { 26, '7' }, { 27, '-' },
    { 28, '8' }, { 29, '0' }, { 30, ']' }, { 31, 'o' }, { 32, 'u' }, { 33, '[' }, { 34, 'i' }, { 35, 'p' },
    { 36, 0xff0d }, // Return
    { 37, 'l' }, { 38, 'j' }, { 39, '\'' }, { 40, 'k' }, { 41, ';' }, { 42, '\\' }, { 43, ',' }, { 44, '/' },
    { 45, 'n' }, { 46, 'm' }, { 47, '.' }, { 48, 0xff09 }, // Tab
    { 49, ' ' }, { 50, '`' }, { 51, 0xff08 }, // BackSpace: the key that deletes backwards
    { 53, 0xff1b }, // Escape
    { 96, 0xffc2 }, // F5
    { 97, 0xffc3 }, // F6
    { 98, 0xffc4 }, // F7
    { 99, 0xffc0 }, // F3
    { 100, 0xffc5 }, // F8
    { 101, 0xffc6 }, // F9
    { 103, 0xffc8 }, // F11
    { 109, 0xffc7 }, // F10
    { 111, 0xffc9 }, // F12
    { 118, 0xffc1 }, // F4
    { 120, 0xffbf }, // F2
    { 122, 0xffbe }, // F1
    { 123, 0xff51 }, // Left
    { 124, 0xff53 }, // Right
    { 125, 0xff54 }, // Down
    { 126, 0xff52 }, // Up
} };

} // namespace

// Absence needs an optional because 0 is itself a valid key code, that of the A key.
std::optional<uint32_t> VirtualKeyMap::keysym(uint32_t keyCode)
{
    const auto it = std::ranges::find(keys, keyCode, &std::pair<uint32_t, uint32_t>::first);
    return it == keys.end() ? std::nullopt : std::optional(it->second);
}

std::optional<uint32_t> VirtualKeyMap::keyCode(uint32_t keysym)
{
    // The table holds lower-case letters only, so 'H' becomes 'h' and finds code 4. Other shifted
    // symbols are not folded: '!' finds nothing.
    const uint32_t folded = keysym >= 'A' && keysym <= 'Z' ? keysym - 'A' + 'a' : keysym;
    const auto it = std::ranges::find(keys, folded, &std::pair<uint32_t, uint32_t>::second);
    return it == keys.end() ? std::nullopt : std::optional(it->first);
}

// Control and command together give 4 + 64 = 68. Bits outside the four modifiers are dropped.
uint16_t VirtualKeyMap::xModifiers(uint32_t modifiers)
{
    uint16_t x = 0;
    if (modifiers & command)
        x |= xMod4;
    if (modifiers & shift)
        x |= xShift;
    if (modifiers & option)
        x |= xMod1;
    if (modifiers & control)
        x |= xControl;
    return x;
}

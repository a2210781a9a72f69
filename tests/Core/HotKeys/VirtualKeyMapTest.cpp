/*
 * Checks the translation of key codes to X keysyms and back, and of modifier masks to X modifiers.
 * VirtualKeyMap answers with an empty value for a key it does not know, in either direction,
 * whereas unknown modifier bits are simply dropped.
 */
#include "HotKeys/VirtualKeyMap.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Each pair is looked up both ways, so a right keysym with a wrong way back fails too.
TEST(VirtualKeyMapTest, KeyCodesMapToTheKeysymsOfTheirKeys)
{
    const struct {
        uint32_t keyCode;
        uint32_t keysym;
    } cases[] = {
        { 0, 'a' },
        { 4, 'h' },
        { 5, 'g' },
        { 13, 'w' },
        { 45, 'n' },
        { 14, 'e' },
        { 38, 'j' },
        { 22, '6' },
        { 23, '5' },
        { 24, '=' },
        { 27, '-' },
        { 30, ']' },
        { 33, '[' },
        { 39, '\'' },
        { 41, ';' },
        { 42, '\\' },
        { 43, ',' },
        { 44, '/' },
        { 47, '.' },
        { 50, '`' },
        { 49, ' ' },
        { 36, 0xff0d },
        { 48, 0xff09 },
        { 51, 0xff08 },
        { 53, 0xff1b },
        { 122, 0xffbe },
        { 120, 0xffbf },
        { 99, 0xffc0 },
        { 118, 0xffc1 },
        { 96, 0xffc2 },
        { 97, 0xffc3 },
        { 98, 0xffc4 },
        { 100, 0xffc5 },
        { 101, 0xffc6 },
        { 109, 0xffc7 },
        { 103, 0xffc8 },
        { 111, 0xffc9 },
        { 123, 0xff51 },
        { 124, 0xff53 },
        { 125, 0xff54 },
        { 126, 0xff52 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyMap::keysym(c.keyCode), c.keysym) << c.keyCode;
        EXPECT_EQ(VirtualKeyMap::keyCode(c.keysym), c.keyCode) << c.keyCode;
    }
    // The capital letter leads to key 4 as well, although keysym(4) gives the small one.
    EXPECT_EQ(VirtualKeyMap::keyCode('H'), 4u);
    // 4352 is 0x1100, whose low byte is 0: cutting the code to 8 bits would wrongly find the key
    // for 'a'.
    for (const uint32_t unknown : { 10u, 52u, 102u, 127u, 4352u })
        EXPECT_EQ(VirtualKeyMap::keysym(unknown), std::nullopt) << unknown;
    EXPECT_EQ(VirtualKeyMap::keyCode(0xffe3), std::nullopt);
}

// The set drops duplicates, so 68 known codes with 68 distinct keysyms mean that no two codes
// share one.
TEST(VirtualKeyMapTest, SixtyEightDistinctKeysRoundTrip)
{
    std::set<uint32_t> keysyms;
    int known = 0;
    for (uint32_t code = 0; code < 256; ++code) {
        if (const auto keysym = VirtualKeyMap::keysym(code)) {
            ++known;
            keysyms.insert(*keysym);
            EXPECT_EQ(VirtualKeyMap::keyCode(*keysym), code);
        }
    }
    EXPECT_EQ(known, 68);
    EXPECT_EQ(keysyms.size(), 68u);
}

// Known bits are translated one by one and combined: 0x1100 is 0x1000 and 0x100, giving 4 | 64.
// 0x400 adds nothing, and 0xFFFF00FF holds none of the known bits, giving 0.
TEST(VirtualKeyMapTest, ModifierMasksMapToXModifiers)
{
    const struct {
        uint32_t modifiers;
        uint16_t x;
    } cases[] = {
        { 0x1100, 4 | 64 },
        { 0x100, 64 },
        { 0x200, 1 },
        { 0x800, 8 },
        { 0x1000, 4 },
        { 0x1B00, 1 | 4 | 8 | 64 },
        { 0x400 | 0x100, 64 },
        { 0xFFFF00FFu, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyMap::xModifiers(c.modifiers), c.x) << std::hex << c.modifiers;
}

} // namespace

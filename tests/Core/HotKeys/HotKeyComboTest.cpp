/*
 * Checks how a key combination is shown, compared and stored as JSON. A combination is a key code
 * and a set of modifier bits, both unsigned 32-bit numbers. Display drops what it does not know
 * about the modifiers, whereas equality and JSON keep every bit, so two combinations can look the
 * same and still differ.
 */
#include "HotKeys/HotKeyCombo.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace
{

using JsonDecoding::Json;

// This is 0x1000, shown as Ctrl, together with 0x100, shown as Super. In JSON it appears as the
// decimal 4352.
constexpr std::uint32_t controlCommand = 0x1100;

TEST(HotKeyComboTest, DisplayStringsNameTheModifiersInThisDesktopsOrderThenTheKey)
{
    // The order is fixed as Ctrl, Alt, Shift, Super, whatever the values of the bits. A code
    // without a label is shown as "Key" and its number, up to the largest 32-bit value without
    // turning negative.
    const struct {
        HotKeyCombo combo;
        const char* shown;
    } cases[] = {
        { { 4, controlCommand }, "Ctrl+Super+H" },
        { { 0, controlCommand }, "Ctrl+Super+A" },
        { { 49, 0x1000 | 0x800 | 0x200 | 0x100 }, "Ctrl+Alt+Shift+Super+Space" },
        { { 14, 0x200 | 0x800 }, "Alt+Shift+E" },
        { { 10, 0 }, "Key 10" },
        { { 127, controlCommand }, "Ctrl+Super+Key 127" },
        { { 4294967295u, 0 }, "Key 4294967295" },
        { { 4, 0x400 }, "H" }, // a bit outside the four modifiers shows nothing
        { { 42, 0 }, "\\" },
        { { 50, 0 }, "`" },
        { { 36, 0x100 }, "Super+Return" },
        { { 53, 0x1000 }, "Ctrl+Esc" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.combo.displayString().toStdString(), c.shown) << c.combo.keyCode;
}

TEST(HotKeyComboTest, EveryKeyOfTheTableHasItsLabel)
{
    // The codes do not follow the order of the characters, for example 22 is "6" and 23 is "5", so
    // a label cannot be computed from its neighbour.
    const std::vector<std::pair<std::uint32_t, const char*>> table = {
        { 0, "A" },
        { 1, "S" },
        { 2, "D" },
        { 3, "F" },
        { 4, "H" },
        { 5, "G" },
        { 6, "Z" },
        { 7, "X" },
        { 8, "C" },
        { 9, "V" },
        { 11, "B" },
        { 12, "Q" },
        { 13, "W" },
        { 14, "E" },
        { 15, "R" },
        { 16, "Y" },
        { 17, "T" },
        { 18, "1" },
        { 19, "2" },
        { 20, "3" },
        { 21, "4" },
        { 22, "6" },
        { 23, "5" },
        { 24, "=" },
        { 25, "9" },
        { 26, "7" },
        { 27, "-" },
        { 28, "8" },
        { 29, "0" },
        { 30, "]" },
        { 31, "O" },
        { 32, "U" },
        { 33, "[" },
        { 34, "I" },
        { 35, "P" },
        { 36, "Return" },
        { 37, "L" },
        { 38, "J" },
        { 39, "'" },
        { 40, "K" },
        { 41, ";" },
        { 42, "\\" },
        { 43, "," },
        { 44, "/" },
        { 45, "N" },
        { 46, "M" },
        { 47, "." },
        { 48, "Tab" },
        { 49, "Space" },
        { 50, "`" },
        { 51, "Backspace" },
        { 53, "Esc" },
        { 96, "F5" },
        { 97, "F6" },
        { 98, "F7" },
        { 99, "F3" },
        { 100, "F8" },
        { 101, "F9" },
        { 103, "F11" },
        { 109, "F10" },
        { 111, "F12" },
        { 118, "F4" },
        { 120, "F2" },
        { 122, "F1" },
        { 123, "Left" },
        { 124, "Right" },
        { 125, "Down" },
        { 126, "Up" },
    };
    ASSERT_EQ(table.size(), 68u);
    std::map<std::uint32_t, std::string> expected(table.begin(), table.end());
    // Going through all codes below 256 also covers the gaps, such as 10 and 52, so a label on a
    // code outside the table fails as well.
    for (std::uint32_t code = 0; code < 256; ++code) {
        const auto found = expected.find(code);
        const std::string label = found != expected.end() ? found->second : "Key " + std::to_string(code);
        EXPECT_EQ((HotKeyCombo { code, 0 }).keyLabel().toStdString(), label);
    }
}

TEST(HotKeyComboTest, EqualityComparesAllModifierBits)
{
    EXPECT_EQ((HotKeyCombo { 4, controlCommand }), (HotKeyCombo { 4, controlCommand }));
    // Both would be displayed as "H", yet the extra bit makes them unequal.
    EXPECT_NE((HotKeyCombo { 4, 0x400 }), (HotKeyCombo { 4, 0 }));
    EXPECT_NE((HotKeyCombo { 4, 0 }), (HotKeyCombo { 5, 0 }));
}

TEST(HotKeyComboTest, EncodesKeyCodeThenModifiersAndReadsItBack)
{
    const HotKeyCombo combo { 4, controlCommand };
    EXPECT_EQ(JsonDecoding::text(combo.toJson()).toStdString(), R"({"keyCode":4,"modifiers":4352})");
    EXPECT_EQ(HotKeyCombo::fromJson(combo.toJson()), combo);
    // Member order does not matter and unknown members are skipped. The 1024 is 0x400, a bit that
    // is never displayed but must survive reading.
    const auto withExtra = HotKeyCombo::fromJson(*JsonDecoding::parse(R"({"modifiers":1024,"x":true,"keyCode":126})"));
    EXPECT_EQ(withExtra, (HotKeyCombo { 126, 0x400 }));
    EXPECT_EQ(HotKeyCombo::fromJson(Json { { "keyCode", 4294967295u }, { "modifiers", 0 } }),
        (HotKeyCombo { 4294967295u, 0 }));
}

TEST(HotKeyComboTest, MalformedObjectsDoNotDecode)
{
    // Both members are required and must be whole numbers from 0 to 4294967295. Nothing is
    // converted, so "4", 4.5, true and null all fail, and 4294967296 is one too many.
    const char* cases[] = {
        R"({"keyCode":4})",
        R"({"modifiers":4352})",
        R"({"keyCode":-1,"modifiers":4352})",
        R"({"keyCode":4.5,"modifiers":4352})",
        R"({"keyCode":"4","modifiers":4352})",
        R"({"keyCode":4,"modifiers":4294967296})",
        R"({"keyCode":null,"modifiers":4352})",
        R"({"keyCode":true,"modifiers":4352})",
        R"([4,4352])",
        R"("⌃⌘H")",
    };
    for (const char* text : cases) {
        const auto json = JsonDecoding::parse(text);
        ASSERT_TRUE(json) << text;
        const auto decoded = HotKeyCombo::fromJson(*json);
        EXPECT_FALSE(decoded) << text;
        // The check above lets the test go on, so error() is read only after a failed decoding.
        if (!decoded) {
            EXPECT_FALSE(decoded.error().isEmpty());
        }
    }
}

} // namespace

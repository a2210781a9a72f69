#pragma once

#include "Base/JsonDecoding.h"

#include <QString>

#include <cstdint>

// The stored form of one global hot key: a virtual key code (the key's position, as the
// keyboard tables number it; 4 is the H key of the ANSI layout) and a modifier mask. Bits
// outside the four known modifiers are kept unchanged.
struct HotKeyCombo {
    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    bool operator==(const HotKeyCombo&) const = default;

    // How the combination is shown everywhere, in this desktop's words: the held modifiers in
    // the order Ctrl, Alt, Shift, Super (Command), then the key's label, joined by "+":
    // "Ctrl+Super+H". Bits outside the four modifiers show nothing.
    QString displayString() const;
    // The label of the key alone; "Key " and the code for a key without a label.
    QString keyLabel() const;

    // {"keyCode":4,"modifiers":4352}
    JsonDecoding::Json toJson() const;
    // Both members are required and must be unsigned 32-bit integers; other members are ignored.
    static JsonDecoding::Decoded<HotKeyCombo> fromJson(const JsonDecoding::Json& json);
};

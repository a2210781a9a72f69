/*
 * Turns a stored key combination into the text shown to the user, and to and from JSON. The
 * display text joins the words of the held modifiers with a label looked up by key code in a table
 * built on first use. Decoding checks the range of both numbers but not their meaning, so a code
 * without a label or an unfamiliar modifier bit is still accepted and survives a round trip.
 */
#include "HotKeys/HotKeyCombo.h"

#include "Base/Words.h"

#include <QHash>

#include <limits>

#include <nlohmann/json.hpp>

namespace
{

// The table is filled once, by the first call, and the returned reference stays valid for later
// callers. The words for the named keys are copied at that moment, so a later change to them would
// not show here.
const QHash<std::uint32_t, QString>& keyLabels()
{
    static const QHash<std::uint32_t, QString> labels = [] {
        // Letters, digits and punctuation of the US layout; the named keys come from the words table.
        const std::pair<std::uint32_t, const char*> table[] = {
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
            { 50, "`" },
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
        };
        QHash<std::uint32_t, QString> built;
        for (const auto& [code, label] : table)
            built.insert(code, QString::fromUtf8(label));
        // These labels are words rather than characters, so they come from the same source as the
        // modifier names. Their codes do not occur in the table above; insert would replace an
        // earlier label.
        const std::pair<std::uint32_t, QString> named[] = {
            { 36, Words::returnKey },
            { 48, Words::tabKey },
            { 49, Words::spaceKey },
            { 51, Words::backspaceKey },
            { 53, Words::escapeKey },
            { 123, Words::leftKey },
            { 124, Words::rightKey },
            { 125, Words::downKey },
            { 126, Words::upKey },
        };
        for (const auto& [code, label] : named)
            built.insert(code, label);
        return built;
    }();
    return labels;
}

// Reads one required member and refuses what does not fit 32 bits, instead of letting the cast cut
// it down to another key's code.
JsonDecoding::Decoded<std::uint32_t> unsigned32(const JsonDecoding::Json& object, std::string_view name)
{
    const auto value = JsonDecoding::member(object, name);
    if (!value)
        return std::unexpected(value.error());
    const auto& json = **value;
    // Whole numbers only: a fractional or negative code is no key.
    if (json.is_number_integer()) {
        // The JSON library keeps parsed non-negative integers as unsigned, but a value set in code
        // from an int is signed even when positive. The sign is therefore tested only for the
        // signed kind.
        const bool negative = !json.is_number_unsigned() && json.get<std::int64_t>() < 0;
        // 4294967295 is the largest value accepted; 4294967296 is refused. 4.0 never gets here,
        // since it is stored as a floating-point number.
        if (!negative && json.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
            return static_cast<std::uint32_t>(json.get<std::uint64_t>());
    }
    return std::unexpected(JsonDecoding::wrongType(name, "an unsigned 32-bit integer"));
}

} // namespace

QString HotKeyCombo::keyLabel() const
{
    // Code 4 gives "H"; code 10 is not in the table and gives "Key 10".
    return keyLabels().value(keyCode, QStringLiteral("Key ") + QString::number(keyCode));
}

QString HotKeyCombo::displayString() const
{
    // The order of this array is the order on screen, which is not the order of the bit values.
    const std::pair<std::uint32_t, const QString&> names[] = {
        { control, Words::ctrl },
        { option, Words::alt },
        { shift, Words::shift },
        { command, Words::super },
    };
    QStringList held;
    // Modifiers 4352 are 0x1000 + 0x100, so Ctrl and Super are held; with key code 4 the result is
    // "Ctrl+Super+H".
    for (const auto& [bit, name] : names)
        if (modifiers & bit)
            held << name;
    return Words::keys(held, keyLabel());
}

JsonDecoding::Json HotKeyCombo::toJson() const
{
    JsonDecoding::Json json = JsonDecoding::Json::object();
    json["keyCode"] = keyCode;
    json["modifiers"] = modifiers;
    return json;
}

JsonDecoding::Decoded<HotKeyCombo> HotKeyCombo::fromJson(const JsonDecoding::Json& json)
{
    const auto keyCode = unsigned32(json, "keyCode");
    if (!keyCode)
        return std::unexpected(keyCode.error());
    const auto modifiers = unsigned32(json, "modifiers");
    if (!modifiers)
        return std::unexpected(modifiers.error());
    return HotKeyCombo { *keyCode, *modifiers };
}

#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <optional>
#include <string_view>

// Reading the stored JSON forms of our value types without exceptions: each decoder reports
// the first thing that does not fit as one full sentence, which the settings store logs.
namespace JsonDecoding
{

using Json = nlohmann::ordered_json;

template <typename T> using Decoded = std::expected<T, QString>;

// The deepest nesting of arrays and objects that `parse` accepts.
constexpr int maxDepth = 64;

// The UTF-8 JSON text parsed; fails with the parser's description, or when nested deeper
// than `maxDepth`.
Decoded<Json> parse(const QByteArray& text);

// Compact UTF-8 text of a value.
QByteArray text(const Json& value);

// A required member of an object; fails when `object` is not an object or lacks the member.
Decoded<const Json*> member(const Json& object, std::string_view name);

// An optional member: absent when missing or null.
const Json* optionalMember(const Json& object, std::string_view name);

// "The value of “name” is not <what>."
QString wrongType(std::string_view name, std::string_view what);

// A number that is finite, as a double; absent for anything else.
std::optional<double> finiteNumber(const Json& value);

// A double written as a whole number when it is one (and exactly representable), so stored
// frames read [[0,0],[320,240]] rather than [[0.0,0.0],[320.0,240.0]].
Json number(double value);

// A string as QString; fails when the value is not a string.
Decoded<QString> string(const Json& value, std::string_view name);

// A required member holding a string.
Decoded<QString> requiredString(const Json& object, std::string_view name);

} // namespace JsonDecoding

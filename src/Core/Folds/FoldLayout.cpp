/*
 * Converts a panel's layout to and from JSON and checks its frames. Reading goes through small
 * typed readers that return either a value or an error text, and the first error ends the whole
 * read, so a caller never gets a half-filled layout. Writing leaves out absent options and reading
 * leaves them absent, which keeps "not set" distinct from a default. A new option needs a line in
 * both toJson and fromJson, or it is lost on saving.
 */
#include "Folds/FoldLayout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using JsonDecoding::Decoded;
using JsonDecoding::Json;

namespace
{

// The nesting must match what rectFromJson reads: position first, then size.
Json rectJson(const Rect& rect)
{
    return Json::array({ Json::array({ JsonDecoding::number(rect.x), JsonDecoding::number(rect.y) }),
        Json::array({ JsonDecoding::number(rect.width), JsonDecoding::number(rect.height) }) });
}

// [[x, y], [width, height]]; further elements are ignored, missing or implausible ones fail.
Decoded<Rect> rectFromJson(const Json& json, std::string_view name)
{
    double numbers[4] {};
    if (!json.is_array() || json.size() < 2)
        return std::unexpected(JsonDecoding::wrongType(name, "a rectangle"));
    // Pair 0 fills x and y, pair 1 width and height: [[10, 20], [300, 400]] becomes 10, 20, 300,
    // 400.
    for (std::size_t pair = 0; pair < 2; ++pair) {
        const Json& inner = json[pair];
        if (!inner.is_array() || inner.size() < 2)
            return std::unexpected(JsonDecoding::wrongType(name, "a rectangle"));
        for (std::size_t i = 0; i < 2; ++i) {
            const auto number = JsonDecoding::finiteNumber(inner[i]);
            if (!number || std::fabs(*number) > FoldLayout::frameLimit)
                return std::unexpected(JsonDecoding::wrongType(name, "a rectangle of finite numbers within a million"));
            numbers[pair * 2 + i] = *number;
        }
    }
    return Rect { numbers[0], numbers[1], numbers[2], numbers[3] };
}

Decoded<bool> boolFromJson(const Json& json, std::string_view name)
{
    if (!json.is_boolean())
        return std::unexpected(JsonDecoding::wrongType(name, "true or false"));
    return json.get<bool>();
}

template <typename E> Decoded<E> optionFromJson(const Json& json, std::string_view name)
{
    // The type test must come first, because get_ref throws when the value is not a string.
    if (json.is_string())
        if (const auto option = fromRawValue<E>(json.get_ref<const std::string&>()))
            return *option;
    return std::unexpected(JsonDecoding::wrongType(name, "one of the known names"));
}

// Reads an optional member into `field`; false (with `error` set) when it is present but bad.
template <typename T, typename Read>
bool readOptional(const Json& json, std::string_view name, std::optional<T>& field, QString& error, Read read)
{
    const Json* value = JsonDecoding::optionalMember(json, name);
    // An absent member counts as success and leaves the field untouched, so it keeps the empty
    // state it had in the new layout.
    if (!value)
        return true;
    const Decoded<T> decoded = read(*value, name);
    if (!decoded) {
        error = decoded.error();
        return false;
    }
    field = *decoded;
    return true;
}

template <typename E> std::string stringOf(E value)
{
    return std::string(rawValue(value));
}

} // namespace

bool FoldLayout::isPlausible(const Rect& frame)
{
    // The limit applies to the absolute value, so negative positions pass; width and height
    // therefore need their own test against zero. The finite test turns away NaN and infinity.
    return std::ranges::all_of(std::initializer_list<double> { frame.x, frame.y, frame.width, frame.height },
               [](double value) { return std::isfinite(value) && std::fabs(value) <= frameLimit; })
        && frame.width > 0 && frame.height > 0;
}

void FoldLayout::record(const Rect& rect, const QString& key)
{
    frame = rect;
    // The map is created with the first recorded frame; a later record under the same key replaces
    // the earlier one, and other configurations keep theirs.
    if (!displays)
        displays.emplace();
    displays->insert(key, rect);
}

Json FoldLayout::toJson() const
{
    Json json = Json::object();
    json["frame"] = rectJson(frame);
    json["collapsed"] = collapsed;
    if (sort)
        json["sort"] = stringOf(*sort);
    // A map that is present but empty is written as {} and so reads back as present, not as
    // absent.
    if (displays) {
        Json members = Json::object();
        for (auto it = displays->cbegin(); it != displays->cend(); ++it)
            members[it.key().toStdString()] = rectJson(it.value());
        json["displays"] = members;
    }
    if (style)
        json["style"] = stringOf(*style);
    if (iconSize)
        json["iconSize"] = stringOf(*iconSize);
    if (tint)
        json["tint"] = stringOf(*tint);
    if (nameHidden)
        json["nameHidden"] = *nameHidden;
    return json;
}

Decoded<FoldLayout> FoldLayout::fromJson(const Json& json)
{
    FoldLayout layout;
    const auto frameJson = JsonDecoding::member(json, "frame");
    if (!frameJson)
        return std::unexpected(frameJson.error());
    // The first star takes the pointer out of the result, the second reaches the JSON value, so
    // the error check above must come first.
    const auto frame = rectFromJson(**frameJson, "frame");
    if (!frame)
        return std::unexpected(frame.error());
    layout.frame = *frame;
    const auto collapsedJson = JsonDecoding::member(json, "collapsed");
    if (!collapsedJson)
        return std::unexpected(collapsedJson.error());
    const auto collapsed = boolFromJson(**collapsedJson, "collapsed");
    if (!collapsed)
        return std::unexpected(collapsed.error());
    layout.collapsed = *collapsed;

    const auto displaysFromJson = [](const Json& value, std::string_view name) -> Decoded<QMap<QString, Rect>> {
        if (!value.is_object())
            return std::unexpected(JsonDecoding::wrongType(name, "an object"));
        QMap<QString, Rect> rects;
        // One bad rectangle rejects the whole layout, not just its own entry. The error names
        // "displays" rather than the configuration key.
        for (const auto& [key, rectValue] : value.items()) {
            const auto rect = rectFromJson(rectValue, name);
            if (!rect)
                return std::unexpected(rect.error());
            rects.insert(QString::fromStdString(key), *rect);
        }
        return rects;
    };
    QString error;
    // The chain stops at the first failure, so `error` holds that member's text. It is set
    // whenever a reader answers false, which is why it can be returned below without a further
    // test.
    if (readOptional(json, "sort", layout.sort, error, optionFromJson<FoldSort>)
        && readOptional(json, "displays", layout.displays, error, displaysFromJson)
        && readOptional(json, "style", layout.style, error, optionFromJson<FoldViewStyle>)
        && readOptional(json, "iconSize", layout.iconSize, error, optionFromJson<FoldIconSize>)
        && readOptional(json, "tint", layout.tint, error, optionFromJson<FoldTint>)
        && readOptional(json, "nameHidden", layout.nameHidden, error, boolFromJson))
        return layout;
    return std::unexpected(error);
}

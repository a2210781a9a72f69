#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

// What a fold panel shows and in which order. Each option is stored by its case name.
enum class FoldSort { name, kind, dateModified };
enum class FoldViewStyle { icons, list };
enum class FoldIconSize { small, medium, large };
enum class FoldTint { none, red, orange, yellow, green, blue, purple, gray };

// Every case of an option with its stored name, in declaration order.
template <typename E> struct FoldViewOption;

template <> struct FoldViewOption<FoldSort> {
    static constexpr std::array<std::pair<FoldSort, std::string_view>, 3> cases { { { FoldSort::name, "name" },
        { FoldSort::kind, "kind" }, { FoldSort::dateModified, "dateModified" } } };
};
template <> struct FoldViewOption<FoldViewStyle> {
    static constexpr std::array<std::pair<FoldViewStyle, std::string_view>, 2> cases {
        { { FoldViewStyle::icons, "icons" }, { FoldViewStyle::list, "list" } }
    };
};
template <> struct FoldViewOption<FoldIconSize> {
    static constexpr std::array<std::pair<FoldIconSize, std::string_view>, 3> cases {
        { { FoldIconSize::small, "small" }, { FoldIconSize::medium, "medium" }, { FoldIconSize::large, "large" } }
    };
};
template <> struct FoldViewOption<FoldTint> {
    static constexpr std::array<std::pair<FoldTint, std::string_view>, 8> cases { { { FoldTint::none, "none" },
        { FoldTint::red, "red" }, { FoldTint::orange, "orange" }, { FoldTint::yellow, "yellow" },
        { FoldTint::green, "green" }, { FoldTint::blue, "blue" }, { FoldTint::purple, "purple" },
        { FoldTint::gray, "gray" } } };
};

// The stored name of a case.
template <typename E> std::string_view rawValue(E value)
{
    for (const auto& [option, name] : FoldViewOption<E>::cases)
        if (option == value)
            return name;
    return {};
}

// The case stored under `raw`; absent for any other string.
template <typename E> std::optional<E> fromRawValue(std::string_view raw)
{
    for (const auto& [option, name] : FoldViewOption<E>::cases)
        if (name == raw)
            return option;
    return std::nullopt;
}

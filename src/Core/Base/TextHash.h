#pragma once

#include <QStringView>

#include <functional>
#include <string_view>

// Hashing and equality of text for standard containers keyed by QString, looked up by any
// text view. Used where many short names are hashed in a row: the standard byte hash costs
// less per short name than qHash does there.
struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept
    {
        return std::hash<std::u16string_view> {}(std::u16string_view(text.utf16(), static_cast<size_t>(text.size())));
    }
};

struct TextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

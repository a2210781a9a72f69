#pragma once

#include "Base/JsonDecoding.h"
#include "Folds/FoldViewOptions.h"
#include "Folds/Rect.h"

#include <QMap>
#include <QString>

#include <optional>

// Where a fold panel stands and how it looks. Absent options stay absent: the fold view
// applies their defaults.
struct FoldLayout {
    // While collapsed the frame keeps the expanded height, its top where the header's top is.
    Rect frame;
    bool collapsed = false;
    std::optional<FoldSort> sort;
    // The frame last recorded for each display configuration key.
    std::optional<QMap<QString, Rect>> displays;
    std::optional<FoldViewStyle> style;
    std::optional<FoldIconSize> iconSize;
    std::optional<FoldTint> tint;
    std::optional<bool> nameHidden;

    bool operator==(const FoldLayout&) const = default;

    // A new layout: the frame and the collapsed flag, every option absent.
    static FoldLayout make(const Rect& frame, bool collapsed) { return { frame, collapsed, {}, {}, {}, {}, {}, {} }; }

    // Values beyond this, in points, stand on no screen: a frame holding one is damaged.
    static constexpr double frameLimit = 1'000'000;
    // Finite, with every value within frameLimit and a width and height above zero: a frame
    // that may be put on a window.
    static bool isPlausible(const Rect& frame);

    // Sets the frame and remembers it for the display configuration `key`.
    void record(const Rect& rect, const QString& key);

    // {"frame":[[x,y],[w,h]],"collapsed":false,...}: optional members only when present.
    JsonDecoding::Json toJson() const;
    // Unknown members are ignored, null optional members read as absent; a missing required
    // member, a wrong type, a short or implausible rectangle or an unknown case name fails.
    static JsonDecoding::Decoded<FoldLayout> fromJson(const JsonDecoding::Json& json);
};

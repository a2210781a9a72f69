#pragma once

#include "Tidy/AgeSweep.h"
#include "Tidy/CustomRule.h"
#include "Tidy/FileCategory.h"

#include <QList>
#include <QSet>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// The user's tidy settings, applied in this order: enabled custom rules, then the age sweep,
// then the file's category.
struct TidyRules {
    QSet<FileCategory> enabled; // categories whose files go to their category folds
    QList<CustomRule> custom; // the first matching enabled rule wins
    AgeSweep sweep;

    bool operator==(const TidyRules&) const = default;

    // The default: every category, one switched-off rule sending screenshots to "Screenshots",
    // and the sweep off. Made afresh each time: a new rule id and the prefix of this moment.
    static TidyRules standard(const ScreenshotNameSource& screenshotName = {});

    // No category enabled, no custom rule enabled (an empty value still counts) and no sweep.
    bool movesNothing() const;

    // {"enabled": [raw values in category order], "custom": [...], "sweep": {...}}.
    nlohmann::ordered_json toJson() const;
    // "enabled" is required; a missing or null "custom" gives the standard rule list and a
    // missing or null "sweep" the standard sweep. Absent when the value does not decode.
    static std::optional<TidyRules> fromJson(
        const nlohmann::ordered_json& json, const ScreenshotNameSource& screenshotName = {});
};

/*
 * Creates the default tidy settings and converts settings to and from JSON. Reading is all or
 * nothing: one category, custom rule or sweep that does not decode rejects the whole value. The
 * default rule list is built in one helper, shared by fresh settings and by JSON that has no
 * custom rules.
 */
#include "Tidy/TidyRules.h"

#include <nlohmann/json.hpp>

namespace
{

QList<CustomRule> standardCustomRules(const ScreenshotNameSource& screenshotName)
{
    return { CustomRule { QUuid::createUuid(), false, CustomRule::Condition::nameBegins,
        CustomRule::systemScreenshotPrefix(screenshotName), QStringLiteral("Screenshots") } };
}

} // namespace

TidyRules TidyRules::standard(const ScreenshotNameSource& screenshotName)
{
    const QList<FileCategory>& all = FileCategories::allCases();
    return { QSet<FileCategory>(all.begin(), all.end()), standardCustomRules(screenshotName), AgeSweep {} };
}

bool TidyRules::movesNothing() const
{
    if (!enabled.isEmpty() || sweep.enabled)
        return false;
    // Switched-off rules don't count, so the standard rule alone still leaves nothing to move.
    for (const CustomRule& rule : custom)
        if (rule.enabled)
            return false;
    return true;
}

nlohmann::ordered_json TidyRules::toJson() const
{
    nlohmann::ordered_json categories = nlohmann::ordered_json::array();
    // Walks the fixed category order because a QSet has no stable one; equal sets thus give the
    // same array.
    for (FileCategory category : FileCategories::allCases())
        if (enabled.contains(category))
            categories.push_back(FileCategories::toJson(category));
    nlohmann::ordered_json rules = nlohmann::ordered_json::array();
    for (const CustomRule& rule : custom)
        rules.push_back(rule.toJson());
    nlohmann::ordered_json json;
    json["enabled"] = std::move(categories);
    json["custom"] = std::move(rules);
    json["sweep"] = sweep.toJson();
    return json;
}

std::optional<TidyRules> TidyRules::fromJson(
    const nlohmann::ordered_json& json, const ScreenshotNameSource& screenshotName)
{
    // The key is tested before it is read, since operator[] on a const JSON object requires it to
    // exist.
    if (!json.is_object() || !json.contains("enabled") || !json["enabled"].is_array())
        return std::nullopt;
    TidyRules rules;
    for (const auto& item : json["enabled"]) {
        const auto category = FileCategories::fromJson(item);
        if (!category)
            return std::nullopt;
        rules.enabled.insert(*category);
    }
    // An empty array is not the same as a missing one: it decodes to no custom rules at all, so a
    // user who deleted them all does not get the standard rule back.
    if (!json.contains("custom") || json["custom"].is_null()) {
        rules.custom = standardCustomRules(screenshotName);
    } else {
        if (!json["custom"].is_array())
            return std::nullopt;
        for (const auto& item : json["custom"]) {
            const auto rule = CustomRule::fromJson(item);
            if (!rule)
                return std::nullopt;
            rules.custom.append(*rule);
        }
    }
    // When this is skipped, the sweep keeps its default-constructed value, the same one that
    // standard() uses.
    if (json.contains("sweep") && !json["sweep"].is_null()) {
        const auto sweep = AgeSweep::fromJson(json["sweep"]);
        if (!sweep)
            return std::nullopt;
        rules.sweep = *sweep;
    }
    return rules;
}

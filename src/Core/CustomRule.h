#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// Reads the "name" value of the screenshot tool's preferences; absent when it is missing or
// not a string.
using ScreenshotNameSource = std::function<std::optional<QString>()>;

// One user rule of the tidy: files whose name or tags meet the condition go to `fold`.
struct CustomRule {
    enum class Condition {
        nameContains,
        nameIs,
        nameBegins,
        extensionIs,
        hasTag,
    };

    QUuid id;
    bool enabled = false;
    Condition condition = Condition::nameContains;
    QString value; // as typed; trimmed only when matching
    QString fold; // as typed; sanitised by the planner

    bool operator==(const CustomRule&) const = default;

    // Whether the rule claims a file with this name (one whole path component) and these tags.
    bool matches(const QString& name, const QStringList& tags) const;

    // Whether matching needs the file's tags at all.
    bool needsTags() const { return enabled && condition == Condition::hasTag; }

    // The prefix the system gives new screenshots: the stored name trimmed of spaces and tabs,
    // or "Screenshot" when it is missing or empty.
    static QString systemScreenshotPrefix(const ScreenshotNameSource& storedName);

    static const QList<Condition>& allConditions();
    static QString rawValue(Condition condition);
    static std::optional<Condition> conditionFromRawValue(const QString& raw);

    // {"id", "enabled", "condition", "value", "fold"}, all required when decoding.
    nlohmann::ordered_json toJson() const;
    static std::optional<CustomRule> fromJson(const nlohmann::ordered_json& json);
};

#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>

// Reads the "name" value of the screenshot tool's preferences; absent when it is missing or
// not a string.
using ScreenshotNameSource = std::function<std::optional<QString>()>;

// A file name and the clash forms that rules compare with, each made once, on first use.
class NameForms
{
public:
    explicit NameForms(QString name)
        : m_name(std::move(name))
    {
    }
    const QString& name() const { return m_name; }
    const QString& clashForm();
    const QString& extensionClashForm();

private:
    QString m_name;
    std::optional<QString> m_clashForm;
    std::optional<QString> m_extensionClashForm;
};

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

    // What matching compares with: the value trimmed of spaces and tabs (an extension without
    // its leading dot), in clash form. Absent when the rule is off or the value empty.
    std::optional<QString> needle() const;

    // `matches` with the needle made beforehand, for testing many files against one rule.
    bool matches(const QString& needle, NameForms& name, const QStringList& tags) const;

    // Whether matching needs the file's tags at all.
    bool needsTags() const { return enabled && condition == Condition::hasTag; }

    // The prefix the system gives new screenshots: the stored name trimmed of spaces and tabs,
    // or "Screenshot" when it is missing or empty.
    static QString systemScreenshotPrefix(const ScreenshotNameSource& storedName);

    static const QList<Condition>& allConditions();
    static QString rawValue(Condition condition);
    // How the settings name the condition: "Name contains".
    static QString title(Condition condition);
    static std::optional<Condition> conditionFromRawValue(const QString& raw);

    // {"id", "enabled", "condition", "value", "fold"}, all required when decoding.
    nlohmann::ordered_json toJson() const;
    static std::optional<CustomRule> fromJson(const nlohmann::ordered_json& json);
};

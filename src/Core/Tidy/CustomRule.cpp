/*
 * Tests file names and tags against user rules and converts the rules to and from JSON. needle()
 * prepares a rule's value and screens out rules that are off or empty; matches() then compares
 * that needle with clash forms that NameForms makes on demand and keeps, so several rules tested
 * on one name can share them. The stored condition names come from one table, which encoding and
 * decoding both go through.
 */
#include "Tidy/CustomRule.h"

#include "Base/SpaceTrim.h"
#include "Folds/NameRules.h"
#include "Tidy/FileCategory.h"

#include <array>

#include <nlohmann/json.hpp>

namespace
{

// Indexed by the numeric value of Condition, so the order must follow the enum; otherwise rules
// would be stored under another condition's name.
constexpr std::array<const char*, 5> conditionNames { "nameContains", "nameIs", "nameBegins", "extensionIs", "hasTag" };

} // namespace

const QString& NameForms::clashForm()
{
    if (!m_clashForm)
        m_clashForm = NameRules::clashForm(m_name);
    return *m_clashForm;
}

const QString& NameForms::extensionClashForm()
{
    if (!m_extensionClashForm)
        m_extensionClashForm = NameRules::clashForm(FileCategories::pathExtension(m_name));
    return *m_extensionClashForm;
}

bool CustomRule::matches(const QString& name, const QStringList& tags) const
{
    const auto wanted = needle();
    NameForms forms(name);
    return wanted && matches(*wanted, forms, tags);
}

std::optional<QString> CustomRule::needle() const
{
    // Trimming comes before the dot test, so " .pdf" gives "pdf". One dot at most is removed, and
    // a lone "." ends up empty and so gives no needle.
    QString needle = trimmedOfSpacesAndTabs(value);
    if (condition == Condition::extensionIs && needle.startsWith(QLatin1Char('.')))
        needle.remove(0, 1);
    // An empty needle has to stop here: each name contains and begins with the empty string, so
    // such a rule would claim all files.
    if (!enabled || needle.isEmpty())
        return std::nullopt;
    return NameRules::clashForm(needle);
}

// Does not look at `enabled` or prepare the needle: the caller must pass what needle() returned
// for this same rule, and skip the rule when that was absent.
bool CustomRule::matches(const QString& needle, NameForms& name, const QStringList& tags) const
{
    switch (condition) {
    case Condition::nameContains:
        return name.clashForm().contains(needle);
    case Condition::nameIs:
        return name.clashForm() == needle;
    case Condition::nameBegins:
        return name.clashForm().startsWith(needle);
    // Compares with the text after the last dot alone, which for "a.tar.gz" is "gz".
    case Condition::extensionIs:
        return name.extensionClashForm() == needle;
    case Condition::hasTag:
        for (const QString& tag : tags)
            if (NameRules::clashForm(tag) == needle)
                return true;
        return false;
    }
    return false;
}

QString CustomRule::systemScreenshotPrefix(const ScreenshotNameSource& storedName)
{
    // An empty std::function tests false, and calling it would throw, so it is checked before the
    // call.
    if (storedName)
        if (const auto name = storedName()) {
            QString trimmed = trimmedOfSpacesAndTabs(*name);
            if (!trimmed.isEmpty())
                return trimmed;
        }
    return QStringLiteral("Screenshot");
}

const QList<CustomRule::Condition>& CustomRule::allConditions()
{
    static const QList<Condition> list { Condition::nameContains, Condition::nameIs, Condition::nameBegins,
        Condition::extensionIs, Condition::hasTag };
    return list;
}

QString CustomRule::rawValue(Condition condition)
{
    return QString::fromLatin1(conditionNames[static_cast<size_t>(condition)]);
}

QString CustomRule::title(Condition condition)
{
    switch (condition) {
    case Condition::nameContains:
        return QStringLiteral("Name contains");
    case Condition::nameIs:
        return QStringLiteral("Name is");
    case Condition::nameBegins:
        return QStringLiteral("Name begins with");
    case Condition::extensionIs:
        return QStringLiteral("Extension is");
    case Condition::hasTag:
        return QStringLiteral("Has tag");
    }
    return {};
}

std::optional<CustomRule::Condition> CustomRule::conditionFromRawValue(const QString& raw)
{
    for (Condition condition : allConditions())
        if (raw == rawValue(condition))
            return condition;
    return std::nullopt;
}

nlohmann::ordered_json CustomRule::toJson() const
{
    nlohmann::ordered_json json;
    // Without braces the text has the 36 characters that fromJson() insists on.
    json["id"] = id.toString(QUuid::WithoutBraces).toUpper().toStdString();
    json["enabled"] = enabled;
    json["condition"] = conditionNames[static_cast<size_t>(condition)];
    json["value"] = value.toStdString();
    json["fold"] = fold.toStdString();
    return json;
}

std::optional<CustomRule> CustomRule::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    for (const char* key : { "id", "condition", "value", "fold" })
        if (!json.contains(key) || !json[key].is_string())
            return std::nullopt;
    if (!json.contains("enabled") || !json["enabled"].is_boolean())
        return std::nullopt;
    const QString idText = QString::fromStdString(json["id"].get<std::string>());
    const QUuid id = QUuid::fromString(idText);
    // The stored form is the bare 36 characters; a null parse is an error unless it is the nil UUID.
    if (idText.size() != 36 || (id.isNull() && idText != QLatin1String("00000000-0000-0000-0000-000000000000")))
        return std::nullopt;
    const auto condition = conditionFromRawValue(QString::fromStdString(json["condition"].get<std::string>()));
    if (!condition)
        return std::nullopt;
    return CustomRule { id, json["enabled"].get<bool>(), *condition,
        QString::fromStdString(json["value"].get<std::string>()),
        QString::fromStdString(json["fold"].get<std::string>()) };
}

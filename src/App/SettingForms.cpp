/*
 * Converts settings between typed values and what the preferences domain stores. A read has three
 * outcomes, a value, no value or an error, and in these functions only the JSON reading can give
 * the error. Every store or removal in the domain passes through one helper that reduces a
 * platform error to its description, so callers handle plain text whichever form failed.
 */
#include "App/SettingForms.h"

namespace SettingForms
{

Written written(const std::expected<void, PlatformError>& result)
{
    if (!result)
        return std::unexpected(result.error().description());
    return {};
}

Written writeJson(PreferencesDomain& domain, const QString& key, const JsonDecoding::Json& json)
{
    // Encoding comes before the store, so a value that cannot be encoded leaves the stored one
    // untouched.
    const auto text = SettingJsonText::encoded(json);
    if (!text)
        return std::unexpected(text.error());
    return written(domain.set(key, *text));
}

Read<TidyRules> TidyRulesJson::read(const PreferencesDomain& domain, const QString& key) const
{
    return readJson<TidyRules>(domain, key, [this](const JsonDecoding::Json& json) -> JsonDecoding::Decoded<TidyRules> {
        // The rules need the screenshot name source held by this object, which is why this read is
        // a member and not static. Any decoding failure is reported by the one sentence below.
        auto rules = TidyRules::fromJson(json, screenshotName);
        if (!rules)
            return std::unexpected(QStringLiteral("The value is not a valid set of tidy rules."));
        return std::move(*rules);
    });
}

Read<bool> Flag::read(const PreferencesDomain& domain, const QString& key)
{
    return domain.boolValue(key);
}

Written Flag::write(PreferencesDomain& domain, const QString& key, bool value)
{
    return written(domain.set(key, value));
}

Read<bool> StrictFlag::read(const PreferencesDomain& domain, const QString& key)
{
    const auto stored = domain.value(key);
    if (!stored)
        return std::nullopt;
    // The stored type decides, with numbers accepted only when exact: true, 1 and 1.0 read as
    // true, 0 and 0.0 as false, while 2, 0.5 or the string "1" give no value.
    if (const bool* flag = std::get_if<bool>(&*stored))
        return *flag;
    if (const qint64* number = std::get_if<qint64>(&*stored); number && (*number == 0 || *number == 1))
        return *number == 1;
    if (const double* number = std::get_if<double>(&*stored); number && (*number == 0 || *number == 1))
        return *number == 1;
    return std::nullopt;
}

Read<OptionalDate::Value> OptionalDate::read(const PreferencesDomain& domain, const QString& key)
{
    // The date is wrapped once more, so a missing date arrives as a value that says "none" and not
    // as "nothing stored". A caller therefore does not take it for a setting without a value.
    return Value(domain.date(key));
}

Written OptionalDate::write(PreferencesDomain& domain, const QString& key, const Value& value)
{
    if (!value)
        return written(domain.remove(key));
    return written(domain.set(key, *value));
}

Read<QStringList> StringList::read(const PreferencesDomain& domain, const QString& key)
{
    return domain.stringArray(key);
}

Written StringList::write(PreferencesDomain& domain, const QString& key, const QStringList& value)
{
    return written(domain.set(key, value));
}

Read<StringSet::Value> StringSet::read(const PreferencesDomain& domain, const QString& key)
{
    const auto strings = domain.stringArray(key);
    // No array gives no value, whereas a stored empty array goes on and becomes an empty set.
    if (!strings)
        return std::nullopt;
    return Value(strings->cbegin(), strings->cend());
}

Written StringSet::write(PreferencesDomain& domain, const QString& key, const Value& value)
{
    return written(domain.set(key, QStringList(value.cbegin(), value.cend())));
}

} // namespace SettingForms

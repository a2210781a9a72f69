#pragma once

#include "App/SettingJson.h"
#include "Base/PreferencesDomain.h"
#include "Tidy/TidyRules.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// How each kind of setting is kept in the preferences. `read` gives no value when nothing
// usable is stored and an error (a full sentence) when stored data does not decode; `write`
// stores the value under the key, or says why it could not.
namespace SettingForms
{

template <typename T> using Read = std::expected<std::optional<T>, QString>;
using Written = std::expected<void, QString>;

Written written(const std::expected<void, PlatformError>& result);

// The preferences' own boolean reading: anything that is not true reads false.
struct Flag {
    using Value = bool;
    static Read<bool> read(const PreferencesDomain& domain, const QString& key);
    static Written write(PreferencesDomain& domain, const QString& key, bool value);
};

// Only a stored boolean, or the number 0 or 1, counts; anything else is no value.
struct StrictFlag {
    using Value = bool;
    static Read<bool> read(const PreferencesDomain& domain, const QString& key);
    static Written write(PreferencesDomain& domain, const QString& key, bool value)
    {
        return Flag::write(domain, key, value);
    }
};

// A date, or none; no date removes the key.
struct OptionalDate {
    using Value = std::optional<QDateTime>;
    static Read<Value> read(const PreferencesDomain& domain, const QString& key);
    static Written write(PreferencesDomain& domain, const QString& key, const Value& value);
};

// An array of strings in order; anything else reads as no value.
struct StringList {
    using Value = QStringList;
    static Read<QStringList> read(const PreferencesDomain& domain, const QString& key);
    static Written write(PreferencesDomain& domain, const QString& key, const QStringList& value);
};

// An array of strings read as a set; duplicates collapse and the order written is the set's own.
struct StringSet {
    using Value = QSet<QString>;
    static Read<Value> read(const PreferencesDomain& domain, const QString& key);
    static Written write(PreferencesDomain& domain, const QString& key, const Value& value);
};

// Data holding the compact UTF-8 JSON form of a value, read with `decode`. A stored value that
// is not data is no value; data that does not decode as a whole is an error.
template <typename T, typename Decode>
Read<T> readJson(const PreferencesDomain& domain, const QString& key, const Decode& decode)
{
    const auto data = domain.data(key);
    if (!data)
        return std::nullopt;
    const auto json = JsonDecoding::parse(*data);
    if (!json)
        return std::unexpected(json.error());
    JsonDecoding::Decoded<T> value = decode(*json);
    if (!value)
        return std::unexpected(value.error());
    return std::optional<T>(std::move(*value));
}

Written writeJson(PreferencesDomain& domain, const QString& key, const JsonDecoding::Json& json);

template <typename T> struct Json {
    using Value = T;

    static Read<T> read(const PreferencesDomain& domain, const QString& key)
    {
        return readJson<T>(domain, key, &SettingJson<T>::decode);
    }

    static Written write(PreferencesDomain& domain, const QString& key, const T& value)
    {
        return writeJson(domain, key, SettingJson<T>::encode(value));
    }
};

// Tidy rules as JSON data; the standard rule list they may fall back to needs the prefix the
// system gives screenshots.
struct TidyRulesJson {
    using Value = TidyRules;

    ScreenshotNameSource screenshotName;

    Read<TidyRules> read(const PreferencesDomain& domain, const QString& key) const;
    static Written write(PreferencesDomain& domain, const QString& key, const TidyRules& value)
    {
        return writeJson(domain, key, value.toJson());
    }
};

} // namespace SettingForms

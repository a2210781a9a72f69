#pragma once

#include "Base/JsonDecoding.h"

#include <QMap>
#include <QString>

#include <QtGlobal>

#include <nlohmann/json.hpp>

// The JSON forms of the values the settings store keeps as data: a value type with its own
// toJson/fromJson, whole numbers (inode numbers), and objects keyed by text of any of these.
template <typename T> struct SettingJson {
    static JsonDecoding::Json encode(const T& value) { return value.toJson(); }
    static JsonDecoding::Decoded<T> decode(const JsonDecoding::Json& json) { return T::fromJson(json); }
};

template <> struct SettingJson<quint64> {
    static JsonDecoding::Json encode(quint64 value) { return value; }
    static JsonDecoding::Decoded<quint64> decode(const JsonDecoding::Json& json);
};

template <typename V> struct SettingJson<QMap<QString, V>> {
    static JsonDecoding::Json encode(const QMap<QString, V>& map)
    {
        JsonDecoding::Json object = JsonDecoding::Json::object();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[it.key().toStdString()] = SettingJson<V>::encode(it.value());
        return object;
    }

    // One member that does not decode fails the whole object.
    static JsonDecoding::Decoded<QMap<QString, V>> decode(const JsonDecoding::Json& json)
    {
        if (!json.is_object())
            return std::unexpected(QStringLiteral("An object was expected."));
        QMap<QString, V> map;
        for (const auto& [name, member] : json.items()) {
            const QString key = QString::fromStdString(name);
            auto value = SettingJson<V>::decode(member);
            if (!value)
                return std::unexpected(
                    QStringLiteral("The entry “") + key + QStringLiteral("” does not decode: ") + value.error());
            map.insert(key, std::move(*value));
        }
        return map;
    }
};

namespace SettingJsonText
{

// Compact UTF-8 text of the value; fails, as a full sentence, when the JSON holds a number
// that is not finite (it would be written as null and never read back).
JsonDecoding::Decoded<QByteArray> encoded(const JsonDecoding::Json& json);

} // namespace SettingJsonText

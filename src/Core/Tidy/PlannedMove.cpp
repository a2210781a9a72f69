/*
 * Converts a planned move to a JSON object of three strings and back, refusing input that lacks
 * one of them or holds an invalid URL.
 */
#include "Tidy/PlannedMove.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json PlannedMove::toJson() const
{
    return { { "source", source.toString(QUrl::FullyEncoded).toStdString() },
        { "destination", destination.toString(QUrl::FullyEncoded).toStdString() }, { "fold", fold.toStdString() } };
}

std::optional<PlannedMove> PlannedMove::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    // Checked first because get<std::string>() throws on another type.
    for (const char* key : { "source", "destination", "fold" })
        if (!json.contains(key) || !json[key].is_string())
            return std::nullopt;
    const QUrl source(QString::fromStdString(json["source"].get<std::string>()), QUrl::StrictMode);
    const QUrl destination(QString::fromStdString(json["destination"].get<std::string>()), QUrl::StrictMode);
    // An empty URL is invalid too and is refused, whereas an empty fold name passes.
    if (!source.isValid() || !destination.isValid())
        return std::nullopt;
    return PlannedMove { source, destination, QString::fromStdString(json["fold"].get<std::string>()) };
}

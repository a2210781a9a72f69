/*
 * Decides from a file's newest known date whether it has gone untouched long enough to be swept
 * away, and converts the settings for that to and from JSON. A file carrying the exempting tag
 * stays whatever its age. Decoding is all or nothing: one missing or mistyped key yields no sweep.
 */
#include "Tidy/AgeSweep.h"

#include "Base/SpaceTrim.h"
#include "Folds/NameRules.h"

#include <limits>

#include <nlohmann/json.hpp>

const QList<int>& AgeSweep::dayChoices()
{
    static const QList<int> choices { 7, 14, 30, 60, 90, 180, 365 };
    return choices;
}

bool AgeSweep::applies(
    const QStringList& tags, const QList<std::optional<QDateTime>>& dates, const QDateTime& now) const
{
    if (!enabled || days <= 0)
        return false;
    std::optional<QDateTime> latest;
    // Absent and invalid dates are passed over, so one usable date is enough; with none the age is
    // unknown and the file stays.
    for (const auto& date : dates)
        if (date && date->isValid() && (!latest || *date > *latest))
            latest = date;
    if (!latest)
        return false;
    const QString keep = NameRules::clashForm(trimmedOfSpacesAndTabs(keepTag));
    if (!keep.isEmpty())
        for (const QString& tag : tags)
            if (NameRules::clashForm(tag) == keep)
                return false;
    // The limit itself counts: for 7 days, 604,800,000 ms. Widening to qint64 comes before the
    // product, which would overflow an int from 25 days on. A newest date after `now` gives a
    // negative span and never applies.
    return latest->msecsTo(now) >= qint64(days) * 86'400'000;
}

bool AgeSweep::needsTags() const
{
    return enabled && days > 0 && !trimmedOfSpacesAndTabs(keepTag).isEmpty();
}

nlohmann::ordered_json AgeSweep::toJson() const
{
    nlohmann::ordered_json json;
    json["enabled"] = enabled;
    json["days"] = days;
    json["fold"] = fold.toStdString();
    json["keepTag"] = keepTag.toStdString();
    return json;
}

std::optional<AgeSweep> AgeSweep::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object() || !json.contains("enabled") || !json["enabled"].is_boolean() || !json.contains("days")
        || !json["days"].is_number_integer())
        return std::nullopt;
    for (const char* key : { "fold", "keepTag" })
        if (!json.contains(key) || !json[key].is_string())
            return std::nullopt;
    const auto& days = json["days"];
    // A parsed non-negative number is held as unsigned, so each kind is checked in its own type
    // before narrowing. Zero and negative counts decode, and applies() then refuses them.
    if (days.is_number_unsigned() ? days.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                  : (days.get<std::int64_t>() > std::numeric_limits<int>::max()
                                      || days.get<std::int64_t>() < std::numeric_limits<int>::min()))
        return std::nullopt;
    return AgeSweep { json["enabled"].get<bool>(), static_cast<int>(days.get<std::int64_t>()),
        QString::fromStdString(json["fold"].get<std::string>()),
        QString::fromStdString(json["keepTag"].get<std::string>()) };
}

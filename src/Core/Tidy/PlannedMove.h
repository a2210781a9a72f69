#pragma once

#include <QString>
#include <QUrl>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// One move proposed by the tidy planner: a Desktop item, where it goes, and the fold's name.
// Identified by its source.
struct PlannedMove {
    QUrl source;
    QUrl destination;
    QString fold;

    bool operator==(const PlannedMove&) const = default;

    // {"source": url, "destination": url, "fold": name}; URLs in their full string form.
    nlohmann::ordered_json toJson() const;
    static std::optional<PlannedMove> fromJson(const nlohmann::ordered_json& json);
};

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Moves files nobody has opened, changed or added for `days` days into `fold`, except those
// tagged with `keepTag`.
struct AgeSweep {
    bool enabled = false;
    int days = 30;
    QString fold = QStringLiteral("Archive"); // as typed; sanitised by the planner
    QString keepTag = QStringLiteral("Keep");

    bool operator==(const AgeSweep&) const = default;

    // The day counts the settings offer; a stored count outside them is still honoured.
    static const QList<int>& dayChoices();

    // Whether a file with these tags and touches (absent dates are unknown) has aged out at
    // `now`: its latest touch lies at least `days` × 86,400 s before `now`.
    bool applies(const QStringList& tags, const QList<std::optional<QDateTime>>& dates, const QDateTime& now) const;

    // Whether applying needs the file's tags.
    bool needsTags() const;

    // {"enabled", "days", "fold", "keepTag"}, all required when decoding.
    nlohmann::ordered_json toJson() const;
    static std::optional<AgeSweep> fromJson(const nlohmann::ordered_json& json);
};

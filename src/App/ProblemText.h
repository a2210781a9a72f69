#pragma once

#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace ProblemText
{

// Logs one problem as it is shown.
void log(const QString& text);

// Stores a problem text, logging it when it is new or different; true when it differs.
bool assign(std::optional<QString>& field, std::optional<QString> value);

// Stores problems by key, logging each new or different one as `logged` words it; true when
// the map differs.
template <typename Key, typename Wording>
bool assign(QMap<Key, QString>& field, QMap<Key, QString> value, const Wording& logged)
{
    const QMap<Key, QString> old = std::exchange(field, std::move(value));
    for (auto it = field.cbegin(); it != field.cend(); ++it)
        if (const auto previous = old.constFind(it.key()); previous == old.cend() || *previous != it.value())
            log(logged(it.key(), it.value()));
    return old != field;
}

} // namespace ProblemText

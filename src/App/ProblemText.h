#pragma once

#include <QString>

#include <optional>

namespace ProblemText
{

// Stores a problem text, logging it when it is new or different; true when it differs.
bool assign(std::optional<QString>& field, std::optional<QString> value);

} // namespace ProblemText

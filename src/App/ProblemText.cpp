#include "App/ProblemText.h"

#include "Base/Log.h"

#include <utility>

namespace ProblemText
{

bool assign(std::optional<QString>& field, std::optional<QString> value)
{
    const bool differs = field != value;
    field = std::move(value);
    if (differs && field)
        qCCritical(lcApp, "Problem: %s", qUtf8Printable(*field));
    return differs;
}

} // namespace ProblemText

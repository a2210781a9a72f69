/*
 * Stores problem texts and logs them as critical, staying quiet when the same text is stored
 * again.
 */
#include "App/ProblemText.h"

#include "Base/Log.h"

namespace ProblemText
{

void log(const QString& text)
{
    qCCritical(lcApp, "Problem: %s", logText(text).constData());
}

bool assign(std::optional<QString>& field, std::optional<QString> value)
{
    const bool differs = field != value;
    field = std::move(value);
    // Clearing a problem counts as a difference too, but leaves no text to log.
    if (differs && field)
        log(*field);
    return differs;
}

} // namespace ProblemText

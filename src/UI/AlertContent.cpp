/*
 * Settles which button index Escape, Return and closing give before any dialog exists. A message
 * is a question with no buttons, so both follow one set of rules, and answerForKey() only looks up
 * the result.
 */
#include "UI/AlertContent.h"
#include "UI/LiteralTitle.h"

#include <Qt>

namespace
{
const QString cancelTitle = QStringLiteral("Cancel");
} // namespace

AlertContent AlertContent::message(const QString& title, const QString& detail)
{
    return question(title, detail, {});
}

AlertContent AlertContent::question(const QString& title, const QString& detail, const QStringList& buttons)
{
    AlertContent content { title, detail, {}, std::nullopt, 0, 0, std::nullopt };
    for (const QString& button : buttons)
        content.buttons.append(literalTitle(button));
    if (content.buttons.isEmpty())
        content.buttons.append(QStringLiteral("OK"));
    const int last = static_cast<int>(content.buttons.size()) - 1;
    // Escape is how this desktop answers "Cancel", wherever a question has it.
    const qsizetype cancel = buttons.indexOf(cancelTitle);
    // This index also fits content.buttons, which keeps the order of `buttons`.
    if (cancel >= 0)
        content.escapeAnswer = static_cast<int>(cancel);
    else if (content.buttons.size() >= 3)
        content.escapeAnswer = last;
    // Save, Discard, Cancel gives 2 for Escape and for closing; Yes, No leaves Escape unset and
    // closes with 1.
    content.closeAnswer = content.escapeAnswer.value_or(last);
    return content;
}

std::optional<int> AlertContent::answerForKey(int key) const
{
    switch (key) {
    case Qt::Key_Escape:
        return escapeAnswer;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return returnAnswer;
    default:
        return std::nullopt;
    }
}

/*
 * Gives each intent error its user-facing sentence. The switch names every enumerator and has no
 * default, so the empty string is left for a value outside the enumeration.
 */
#include "Actions/BrimcoveIntentError.h"

QString intentErrorMessage(BrimcoveIntentError error)
{
    switch (error) {
    case BrimcoveIntentError::notReady:
        return QStringLiteral("Brimcove is not ready yet. Try again in a moment.");
    case BrimcoveIntentError::noFolds:
        return QStringLiteral("There are no folds to bring forward.");
    case BrimcoveIntentError::foldsHidden:
        return QStringLiteral("Folds are hidden. Show the folds first.");
    case BrimcoveIntentError::foldGone:
        return QStringLiteral("That fold no longer exists.");
    }
    return {};
}

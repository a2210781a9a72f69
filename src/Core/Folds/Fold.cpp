/*
 * Derives a fold's key and its hash, which covers the same three fields that equality compares.
 */
#include "Folds/Fold.h"

QString Fold::id() const
{
    if (!portalID)
        return name;
    return QStringLiteral("portal:") + portalID->toString(QUuid::WithoutBraces).toUpper();
}

size_t qHash(const Fold& fold, size_t seed)
{
    return qHashMulti(seed, fold.url, fold.portalID.has_value(), fold.portalID.value_or(QUuid()), fold.name);
}

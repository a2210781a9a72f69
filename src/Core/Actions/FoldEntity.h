#pragma once

#include <QString>

// One fold or portal as other programs see it: its identifier (Fold::id(), the identity) and the
// name shown for it.
struct FoldEntity {
    QString id;
    QString name;

    // What one such value is called where a program lists them.
    static inline const QString typeDisplayName = QStringLiteral("Fold");

    bool operator==(const FoldEntity&) const = default;
};

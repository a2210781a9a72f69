#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One fold (a folder inside the folds root) or one portal (a folder shown where it is).
struct Fold {
    QUrl url; // the folder
    std::optional<QUuid> portalID; // absent for a fold
    QString name; // the folder's name, or the portal's display name

    // The key of everything kept per fold: the name, or "portal:" and the portal's UUID.
    QString id() const;

    bool operator==(const Fold&) const = default;
};

size_t qHash(const Fold& fold, size_t seed = 0);

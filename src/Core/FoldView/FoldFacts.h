#pragma once

#include "Folds/Fold.h"
#include "Folds/FoldLayout.h"
#include "Folds/FoldViewOptions.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What a fold panel reads of its fold: the listed fold, if any, and the options of its stored
// layout with their defaults. Computed afresh on every read, never cached.
struct FoldFacts {
    std::optional<Fold> fold; // absent while the model does not list the identifier
    QString displayName; // the fold's name, or the identifier while it is not listed
    bool isPortal = false;
    QString path; // the folder's path; empty while the fold is not listed
    FoldSort sort = FoldSort::name;
    bool collapsed = false;
    FoldViewStyle style = FoldViewStyle::icons;
    FoldIconSize iconSize = FoldIconSize::small;
    FoldTint tint = FoldTint::none;
    bool nameHidden = false;

    static FoldFacts of(const QString& foldId, const QList<Fold>& folds, const QMap<QString, FoldLayout>& layouts);
};

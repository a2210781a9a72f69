#pragma once

#include "Folds/FoldItem.h"
#include "Folds/FoldViewOptions.h"

#include <QList>

// Turns a fold's items into the list its panel shows.
namespace FoldListing
{

// The items whose name contains the trimmed search text (ignoring case and accents), sorted
// stably by `sort`: by name; by kind in name order, then by name; or the newest
// first (undated items last), then names.
QList<FoldItem> arrange(const QList<FoldItem>& items, FoldSort sort, const QString& search);

} // namespace FoldListing

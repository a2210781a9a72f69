#pragma once

#include "FoldView/ItemSelection.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Which items a command on one item applies to, and what the panel says when opening fails.
namespace ItemCommands
{

// A selected item stands for the whole selection on show, in display order; any other item
// stands for itself alone.
QList<QUrl> targets(const QUrl& item, const ItemSelection& selection, const QList<QUrl>& visible);

// The flash for the files the desktop refused to open, in the order they were asked for;
// absent when every one opened.
std::optional<QString> didNotOpen(const QList<QUrl>& refused);

} // namespace ItemCommands

// The fixed texts of the search bar row.
namespace SearchTexts
{

inline const QString placeholder = QStringLiteral("Search");
inline const QString clear = QStringLiteral("Clear Search");
inline const QString noResults = QStringLiteral("No Results");

// "3 of 12": the items on show and all the fold's items.
QString count(qsizetype found, qsizetype total);
// "3 of 12 items match", what assistive technology reads for the count.
QString countSpoken(qsizetype found, qsizetype total);
// The field's accessible name: "Search " and the fold's name.
QString fieldName(const QString& foldName);

} // namespace SearchTexts

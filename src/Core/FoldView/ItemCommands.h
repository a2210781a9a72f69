#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// What the panel says when opening fails.
namespace ItemCommands
{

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

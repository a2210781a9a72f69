#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The list of applications that hide the desktop while they are frontmost, by identifier
// (a desktop-file ID), in the order added.
namespace PrivacyApps
{

struct Addition {
    QStringList apps; // the list afterwards
    // The note to show; absent clears an earlier one.
    std::optional<QString> note;
    bool added = false; // the list changed: the frontmost application is evaluated again

    bool operator==(const Addition&) const = default;
};

// Adding the application `name` with `identifier` (absent when it has none) to `apps`;
// `own` is this application's identifier, which is never listed.
Addition add(
    const QStringList& apps, const std::optional<QString>& identifier, const QString& name, const QString& own);

// Every entry equal to `identifier` removed (older lists may hold it twice).
QStringList removed(QStringList apps, const QString& identifier);

// Whether `identifier` is listed: present and equal to an entry, exactly.
bool isListed(const QStringList& apps, const std::optional<QString>& identifier);

} // namespace PrivacyApps

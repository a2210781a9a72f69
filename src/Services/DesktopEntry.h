#pragma once

#include "Base/BoundedRead.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A Desktop Entry file read as text: its groups and their keys with the values as written.
// Such files are only ever read here, never run.
struct DesktopEntry {
    QHash<QString, QHash<QString, QString>> groups;

    // Lenient: comments, blank lines, lines before the first group and malformed lines are
    // skipped; a key written twice in a group keeps its first value.
    static DesktopEntry parse(QByteArrayView text);
    // Larger files are not entries: translations make a big one a few hundred kilobytes.
    static constexpr qint64 maxSize = 1 << 20;

    // Absent when the file cannot be read, is no regular file or exceeds `maxSize`; a link is
    // followed only when `links` says so.
    static std::optional<DesktopEntry> read(const QString& path, BoundedRead::Links links);

    // The value of a string key with its escapes (\s \n \t \r \\) resolved.
    std::optional<QString> string(const QString& group, const QString& key) const;
    // The value of a localised string key for the messages locale `locale` ("de_AT.UTF-8@euro"):
    // Key[de_AT@euro], Key[de_AT], Key[de@euro], Key[de], then Key, the first one present.
    std::optional<QString> localeString(const QString& group, const QString& key, const QString& locale) const;
    // The locale of messages: LC_ALL, LC_MESSAGES, then LANG, the first one set.
    static QString messagesLocale();
    // The value of a boolean key; absent when missing or neither "true" nor "false".
    std::optional<bool> boolean(const QString& group, const QString& key) const;

    // The escaped form of a string value.
    static QString escape(const QString& value);
    static QString unescape(const QString& value);

    // The Exec value that runs these arguments: each argument holding a reserved character is
    // quoted, "%" is doubled, and the result is escaped as a string value.
    static QString execValue(const QStringList& arguments);
    // The arguments of an Exec value as written in the file (escaped); field codes are dropped
    // and "%%" becomes "%". Absent when a quote is not closed.
    static std::optional<QStringList> execArguments(const QString& value);

    bool operator==(const DesktopEntry&) const = default;
};

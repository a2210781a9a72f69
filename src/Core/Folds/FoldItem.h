#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One item shown in a fold or portal; identified in lists by its URL.
struct FoldItem {
    QUrl url;
    QString name; // the file name, extension included
    QString kind; // the description of the item's type; empty when there is none
    std::optional<QDateTime> modified; // the content modification date, when known

    bool operator==(const FoldItem&) const = default;
};

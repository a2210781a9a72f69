#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// What the preview shows for one item, found from its name and its file status alone: the file
// is never run or handed to another program, and only plain text is read here, at most
// textLimit bytes.
struct PreviewContent {
    enum class Kind { image, text, pdf, card };
    static constexpr qint64 textLimit = 64 * 1024;

    Kind kind = Kind::card;
    QUrl file; // the local file, its bytes kept; empty for any other URL
    QString name; // as shown: bytes that are not UTF-8 become replacement characters
    bool folder = false;
    QString typeName; // the type's description
    QString iconName; // theme icon of the type, and its generic one
    QString genericIconName;
    qint64 size = -1; // bytes; -1 for folders and what cannot be read
    QDateTime modified;
    QString text; // the first textLimit bytes, for Kind::text

    static PreviewContent of(const QUrl& url);
};

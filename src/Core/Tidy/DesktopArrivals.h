#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>

// When each Desktop file, by identity, was first seen on the Desktop, kept in a small record in
// the data folder. A file's status-change time also moves when it is renamed, tagged or has its
// permissions changed, which would make an old file look newly added; the record keeps the time
// of its first sighting instead. A rename in place keeps the identity and so the time; a file
// that left and came back is new again, since identities no longer seen are forgotten.
//
// Every plan reads the record, so it is read without building a JSON document when it is in
// the compact form this class writes, and written only when it changed.
class DesktopArrivals
{
public:
    // Reads the record at `filePath`; a missing or damaged record is an empty one.
    explicit DesktopArrivals(QString filePath);

    // The time the item was added: as first recorded, else `changed` (its status-change time,
    // which a move into the folder sets), now recorded for it.
    QDateTime added(quint64 device, quint64 inode, const QDateTime& changed);

    // Forgets every identity not asked about since the record was read, and writes the record
    // when it changed. Failing to write only costs the next reading its memory.
    void save();

    // The record's text for these identities and times (milliseconds since the epoch), and back;
    // absent when the text is not a record.
    using Times = QHash<std::pair<quint64, quint64>, qint64>;
    static QByteArray encode(const Times& times);
    static std::optional<Times> decode(const QByteArray& text);

private:
    struct Sighting {
        qint64 time = 0;
        bool seen = false; // asked about since the record was read
    };

    QString m_path;
    QHash<std::pair<quint64, quint64>, Sighting> m_times;
    qsizetype m_seen = 0;
    bool m_added = false;
};

#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

// When each Desktop file, by identity, was first seen on the Desktop, kept in a small record in
// the data folder. A file's status-change time also moves when it is renamed, tagged or has its
// permissions changed, which would make an old file look newly added; the record keeps the time
// of its first sighting instead. A rename in place keeps the identity and so the time; a file
// that left and came back is new again, since identities no longer seen are forgotten.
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

private:
    QString m_path;
    QHash<QString, qint64> m_stored; // identity -> milliseconds since the epoch
    QHash<QString, qint64> m_seen;
    bool m_changed = false;
};

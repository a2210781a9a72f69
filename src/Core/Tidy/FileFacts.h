#pragma once

#include <QDateTime>
#include <QUrl>

#include <optional>

#include <sys/types.h>

// What one statx tells about an item, without following a final symbolic link. Times are
// kept to the millisecond, in UTC.
struct FileFacts {
    mode_t mode = 0;
    quint64 device = 0; // with the inode, which item this is
    quint64 inode = 0;
    qint64 size = 0;
    QDateTime modified; // the content was last changed
    QDateTime accessed; // last used: the content was last read
    QDateTime added; // added to its folder: the status change time, which a rename or link into a folder sets
    std::optional<QDateTime> created; // the birth time, when the file system reports one

    bool operator==(const FileFacts&) const = default;

    bool isRegularFile() const;

    // The facts of `name` inside the open folder `directory`.
    static std::optional<FileFacts> read(int directory, const char* name);
    // The facts of a local file URL; absent for other URLs and for items that cannot be read.
    static std::optional<FileFacts> of(const QUrl& url);
};

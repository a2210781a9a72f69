#pragma once

#include "Base/PlatformError.h"

#include <QByteArray>

#include <expected>

// Reads a file that Brimcove keeps or consults (its journal, preferences, desktop entries,
// ".hidden") the way a file planted by someone else cannot abuse: the open never blocks on a
// fifo, only a regular file is read, and never more than a limit. A file larger than the limit
// is an error (EFBIG), never a silently cut one.
namespace BoundedRead
{

enum class Links {
    refuse, // a symbolic link in place of the file is an error (ELOOP)
    follow, // a link is followed to its target, which must itself be a regular file
};

// The whole file at `path`. Errors: ENOENT when absent, ELOOP for a refused link, EINVAL for
// anything but a regular file, EFBIG above `limit` bytes, else the system's error.
std::expected<QByteArray, PlatformError> read(const QByteArray& path, qint64 limit, Links links = Links::refuse);

// The same for `name` inside the folder open as `directory`.
std::expected<QByteArray, PlatformError> readAt(
    int directory, const QByteArray& name, qint64 limit, Links links = Links::refuse);
// The same failing with the error number alone, for a caller that makes no text of a failure
// (most folders have no ".hidden" file, and a refresh looks in every fold).
std::expected<QByteArray, int> rawAt(int directory, const char* name, qint64 limit, Links links = Links::refuse);

} // namespace BoundedRead

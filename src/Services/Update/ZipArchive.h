#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

// Writing and reading the zip archives updates travel in, through libarchive.
namespace ZipArchive
{

// Limits on what one archive may unpack to. Folders made on the way to an entry count as
// entries too.
struct Limits {
    qint64 entries = 20000;
    qint64 bytes = qint64(1) << 30;
};

// An entry path of more steps than this is refused, as is one longer than the system's PATH_MAX.
constexpr qsizetype maxDepth = 64;

// Stores `folder` (its last name and everything below it) in a new archive at `archive`,
// links as links. `compress` deflates the files, else they are stored.
std::expected<void, QString> pack(const QString& folder, const QString& archive, bool compress = true);

// Unpacks `archive` into the existing, empty folder `destination`. Only folders, regular files
// and links that really lead to a place inside the destination are accepted; no entry may be
// absolute, climb with "..", or be written through a link (every step is opened without
// following links); permission bits lose setuid, setgid, sticky and group/other write; owners
// are never restored. Fails on the first entry that breaks a rule or a limit; what was written
// so far stays in `destination` for the caller to remove.
std::expected<void, QString> unpack(const QString& archive, const QString& destination, const Limits& limits = {});

} // namespace ZipArchive

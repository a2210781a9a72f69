/*
 * Captures what tells one file or folder from another and later compares two such captures, so
 * that a recorded move can be tied to the item it was made for. An entry joins the item's own
 * identity with the resolved path and identity of its parent folder. The later check looks that
 * parent up afresh and compares it with the recorded one. Where an item or its parent cannot be
 * read, the result is an empty optional.
 */
#include "Base/FileOps.h"
#include "Base/FileUrls.h"
#include "Tidy/MoveJournal.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

// The inode generation of a regular file or folder, when the file system keeps one. The open
// never blocks, follows no link and must find the inode that was described.
std::optional<quint64> generationOf(int directory, const char* name, quint64 inode)
{
    const int fd = ::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {
    };
    // Starts at zero because file systems commonly store just an int through this long, which
    // leaves the other bytes as they were.
    long version = 0;
    // The inode check drops the number if the name came to mean another item after it was
    // described.
    const bool known
        = ::fstat(fd, &status) == 0 && status.st_ino == inode && ::ioctl(fd, FS_IOC_GETVERSION, &version) == 0;
    ::close(fd);
    if (!known)
        return std::nullopt;
    return static_cast<quint64>(static_cast<unsigned long>(version));
}

} // namespace

bool MoveJournal::Identity::matches(const Identity& other) const
{
    if (volume != other.volume || inode != other.inode)
        return false;
    // The strongest evidence that both sides hold decides alone; the weaker kinds below are then
    // not looked at.
    if (birthTime && other.birthTime)
        return *birthTime == *other.birthTime;
    if (generation && other.generation)
        return *generation == *other.generation;
    // The two sides hold different kinds of evidence, which cannot be compared, so equal volume
    // and inode have to do.
    if (birthTime || other.birthTime || generation || other.generation)
        return true;
    if (size && other.size && modified && other.modified)
        return *size == *other.size && *modified == *other.modified;
    return true;
}

std::optional<MoveJournal::Identity> MoveJournal::Identity::of(const QUrl& url)
{
    const QByteArray path = FileOps::encodedPath(url);
    if (path.isEmpty())
        return std::nullopt;
    struct statx status {
    };
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
            STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE | STATX_MTIME, &status)
        != 0)
        return std::nullopt;
    return of(status, AT_FDCWD, path.constData());
}

MoveJournal::Identity MoveJournal::Identity::of(const struct statx& status, int directory, const char* name)
{
    Identity identity;
    // The number stat() reports as st_dev; this system has no volume UUID per item.
    identity.volume = QStringLiteral("device ")
        + QString::number(static_cast<quint64>(makedev(status.stx_dev_major, status.stx_dev_minor)));
    identity.inode = status.stx_ino;
    if (status.stx_mask & STATX_BTIME) {
        // Nanoseconds since 1970: 2 s and 5 ns give 2'000'000'005. Returning here spares the item
        // the open that reading a generation needs.
        identity.birthTime = static_cast<qint64>(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
        return identity;
    }
    const bool folder = S_ISDIR(status.stx_mode);
    if (folder || S_ISREG(status.stx_mode))
        identity.generation = generationOf(directory, name, status.stx_ino);
    if (!identity.generation && !folder) {
        // A folder's size and time change with what it holds: it keeps volume and inode only.
        identity.size = static_cast<qint64>(status.stx_size);
        identity.modified = static_cast<qint64>(status.stx_mtime.tv_sec) * 1'000'000'000 + status.stx_mtime.tv_nsec;
    }
    return identity;
}

std::optional<MoveJournal::Origin> MoveJournal::Origin::of(const QUrl& folder)
{
    auto path = FileOps::realPath(folder);
    if (!path)
        return std::nullopt;
    // Taken from the resolved path, so path and identity describe the same folder even when the
    // URL leads through a link.
    auto identity = Identity::of(QUrl::fromLocalFile(*path));
    if (!identity)
        return std::nullopt;
    return Origin { std::move(*path), std::move(*identity) };
}

std::optional<MoveJournal::Entry> MoveJournal::Entry::record(const QUrl& source, const QUrl& destination)
{
    const auto origin = Origin::of(FileUrls::parent(source));
    if (!origin)
        return std::nullopt;
    return record(source, destination, *origin);
}

std::optional<MoveJournal::Entry> MoveJournal::Entry::record(
    const QUrl& source, const QUrl& destination, const Origin& origin)
{
    auto identity = Identity::of(source);
    if (!identity)
        return std::nullopt;
    return Entry { source, destination, std::move(*identity), origin.path, origin.identity, false };
}

bool MoveJournal::Entry::parentIsUnchanged() const
{
    return parentIsUnchanged(Origin::of(FileUrls::parent(source)));
}

bool MoveJournal::Entry::parentIsUnchanged(const std::optional<Origin>& now) const
{
    // A parent that was moved away fails on the path, a new folder put in its place on the
    // identity, and one that cannot be read on the empty optional.
    return now && now->path == parentPath && now->identity.matches(parentIdentity);
}

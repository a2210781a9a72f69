/*
 * Records which file a move concerns and checks later that its old parent directory is still the
 * same one. Entry::record takes the identities of the source and its parent, so it must run while
 * the source is still in place; parentIsUnchanged compares the parent with that record.
 */
#include "Core/FileOps.h"
#include "Core/FileUrls.h"
#include "Core/MoveJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

bool MoveJournal::Identity::matches(const Identity& other) const
{
    if (volume != other.volume || inode != other.inode)
        return false;
    // A file system may reuse an inode number after a deletion, and the birth time tells the two
    // files apart. If either side lacks it, volume and inode decide.
    return !birthTime || !other.birthTime || *birthTime == *other.birthTime;
}

std::optional<MoveJournal::Identity> MoveJournal::Identity::of(const QUrl& url)
{
    const QByteArray path = FileOps::encodedPath(url);
    if (path.isEmpty())
        return std::nullopt;
    struct statx status {
    };
    // A symbolic link is identified as itself, not as its target.
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO | STATX_BTIME, &status)
        != 0)
        return std::nullopt;
    Identity identity;
    // The number stat() reports as st_dev; this system has no volume UUID per item.
    identity.volume = QStringLiteral("device ")
        + QString::number(static_cast<quint64>(makedev(status.stx_dev_major, status.stx_dev_minor)));
    identity.inode = status.stx_ino;
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. File systems without birth times
    // leave the bit unset.
    if (status.stx_mask & STATX_BTIME)
        identity.birthTime = static_cast<qint64>(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
    return identity;
}

std::optional<MoveJournal::Entry> MoveJournal::Entry::record(const QUrl& source, const QUrl& destination)
{
    auto identity = Identity::of(source);
    if (!identity)
        return std::nullopt;
    auto parentPath = FileOps::realPath(FileUrls::parent(source));
    if (!parentPath)
        return std::nullopt;
    auto parentIdentity = Identity::of(QUrl::fromLocalFile(*parentPath));
    if (!parentIdentity)
        return std::nullopt;
    return Entry { source, destination, std::move(*identity), std::move(*parentPath), std::move(*parentIdentity),
        false };
}

bool MoveJournal::Entry::parentIsUnchanged() const
{
    const auto real = FileOps::realPath(FileUrls::parent(source));
    if (!real || *real != parentPath)
        return false;
    const auto now = Identity::of(QUrl::fromLocalFile(parentPath));
    return now && now->matches(parentIdentity);
}

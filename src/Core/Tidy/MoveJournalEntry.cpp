#include "Base/FileOps.h"
#include "Base/FileUrls.h"
#include "Tidy/MoveJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

bool MoveJournal::Identity::matches(const Identity& other) const
{
    if (volume != other.volume || inode != other.inode)
        return false;
    return !birthTime || !other.birthTime || *birthTime == *other.birthTime;
}

std::optional<MoveJournal::Identity> MoveJournal::Identity::of(const QUrl& url)
{
    const QByteArray path = FileOps::encodedPath(url);
    if (path.isEmpty())
        return std::nullopt;
    struct statx status {
    };
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO | STATX_BTIME, &status)
        != 0)
        return std::nullopt;
    Identity identity;
    // The number stat() reports as st_dev; this system has no volume UUID per item.
    identity.volume = QStringLiteral("device ")
        + QString::number(static_cast<quint64>(makedev(status.stx_dev_major, status.stx_dev_minor)));
    identity.inode = status.stx_ino;
    if (status.stx_mask & STATX_BTIME)
        identity.birthTime = static_cast<qint64>(status.stx_btime.tv_sec) * 1'000'000'000 + status.stx_btime.tv_nsec;
    return identity;
}

std::optional<MoveJournal::Origin> MoveJournal::Origin::of(const QUrl& folder)
{
    auto path = FileOps::realPath(folder);
    if (!path)
        return std::nullopt;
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
    return now && now->path == parentPath && now->identity.matches(parentIdentity);
}

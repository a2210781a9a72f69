/*
 * Fills a FileFacts from a single statx call; the URL form only works out the path and passes it
 * to the directory form.
 */
#include "Tidy/FileFacts.h"

#include "Base/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{

QDateTime toDateTime(const struct statx_timestamp& stamp)
{
    // The division drops anything below a millisecond: 5 s and 1,999,999 ns give 5001, so two
    // changes within one millisecond can compare equal.
    return QDateTime::fromMSecsSinceEpoch(stamp.tv_sec * 1000 + stamp.tv_nsec / 1'000'000, Qt::UTC);
}

} // namespace

bool FileFacts::isRegularFile() const
{
    return S_ISREG(mode);
}

std::optional<FileFacts> FileFacts::read(int directory, const char* name)
{
    struct statx status {
    };
    const unsigned mask
        = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_CTIME | STATX_BTIME;
    if (::statx(directory, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &status) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.mode = status.stx_mode;
    facts.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    facts.inode = status.stx_ino;
    facts.size = static_cast<qint64>(status.stx_size);
    facts.modified = toDateTime(status.stx_mtime);
    facts.accessed = toDateTime(status.stx_atime);
    facts.added = toDateTime(status.stx_ctime);
    // The kernel sets this bit only when it supplied a birth time; without the test, a zeroed
    // stamp would pass for 1970.
    if (status.stx_mask & STATX_BTIME)
        facts.created = toDateTime(status.stx_btime);
    return facts;
}

std::optional<FileFacts> FileFacts::of(const QUrl& url)
{
    const QByteArray path = FileOps::encodedPath(url);
    if (path.isEmpty())
        return std::nullopt;
    // The directory argument counts only for a relative path; statx ignores it for an absolute
    // one.
    return read(AT_FDCWD, path.constData());
}

/*
 * Opens a folder once and judges single files in it through that descriptor. The constructor
 * gathers the names tied to unfinished downloads and the hidden names; check() combines these sets
 * with a fresh statx. Later changes to the two sets go unnoticed, while a file's type and status
 * are read anew at each check.
 */
#include "Tidy/DesktopSnapshot.h"

#include "Base/DirectoryNames.h"
#include "Base/FileOps.h"
#include "Folds/HiddenList.h"
#include "Tidy/TidyPlanner.h"

#include <QFile>

DesktopSnapshot::DesktopSnapshot(const QString& realPath)
{
    const QByteArray path = QFile::encodeName(realPath);
    if (path.isEmpty())
        return;
    m_folder = FileDescriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int folder = m_folder.get();
    if (folder < 0)
        return;
    if (const auto names = DirectoryNames::raw(folder)) {
        for (const QByteArray& raw : *names)
            if (const auto name = FileOps::decodedName(raw.constData()))
                TidyPlanner::addBeingDownloaded(*name, m_downloading);
    }
    m_hidden = HiddenList::read(folder);
}

DesktopSnapshot::Checked DesktopSnapshot::check(const QByteArray& name) const
{
    Checked checked;
    const unsigned mask
        = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_CTIME | STATX_BTIME;
    // A symbolic link is not followed, so it reports itself and fails the regular-file test below.
    // Any statx error leaves the verdict at gone.
    if (folder() < 0 || name.isEmpty()
        || ::statx(folder(), name.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &checked.status) != 0)
        return checked;
    const auto decoded = FileOps::decodedName(name.constData());
    const bool movable = decoded && S_ISREG(checked.status.stx_mode) && TidyPlanner::isMovableName(*decoded)
        && !m_downloading.contains(*decoded) && !m_hidden.contains(name);
    checked.verdict = movable ? Verdict::movable : Verdict::notMovable;
    return checked;
}

/*
 * Follows a list of folders through inotify and hands their changes to a callback in batches.
 * watch() builds the roots, and attach() gives each a watch on the folder itself, or on its parent
 * while it is missing. readEvents() turns kernel events into noted paths or a rescan request, and
 * both wait for the one scheduled deliver(). A lost or missing folder goes through retryMissing(),
 * driven by parent events and by a timer. Roots may share a watch descriptor, so a single watch is
 * dropped through release(), after the root has given the descriptor up.
 */
#include "Services/DesktopWatcher.h"
#include "Base/FileOps.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

// Used for folders and parents alike: adding a watch to a directory that already has one replaces
// its mask, so a folder that is also another's parent must not end up with a narrower one.
constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY
    | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// The kernel sends IN_UNMOUNT and IN_IGNORED without being asked, so watchMask does not name them.
constexpr uint32_t lostMask = IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED;

int addWatch(int fd, const QString& path)
{
    return inotify_add_watch(fd, QFile::encodeName(path).constData(), watchMask);
}

// ENOTDIR covers a plain file at the path, refused because of IN_ONLYDIR, as well as a path that
// runs through one.
bool isMissing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

QByteArray readAll(int fd)
{
    QByteArray contents;
    char buffer[8192];
    // The mount table's descriptor stays open between reads, so each read has to go back to the
    // start.
    if (lseek(fd, 0, SEEK_SET) < 0)
        return contents;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        contents.append(buffer, n);
    return contents;
}

} // namespace

DesktopWatcher::DesktopWatcher(ChangeHandler onChange, Scheduler scheduler, WatchTiming timing, QObject* parent)
    : QObject(parent)
    , m_onChange(std::move(onChange))
    , m_scheduler(std::move(scheduler))
    , m_timing(timing)
{
    // The mount table signals a priority event whenever something is mounted or unmounted.
    m_mountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_mountsFd >= 0) {
        // The first copy, for readMounts() to compare with.
        m_mounts = readAll(m_mountsFd);
        m_mountsNotifier = std::make_unique<QSocketNotifier>(m_mountsFd, QSocketNotifier::Exception);
        connect(m_mountsNotifier.get(), &QSocketNotifier::activated, this, &DesktopWatcher::readMounts);
    }
}

DesktopWatcher::~DesktopWatcher()
{
    stop();
    // A notifier goes before its descriptor is closed, here and in stop(), so that it does not
    // watch a closed or reused number.
    m_mountsNotifier.reset();
    if (m_mountsFd >= 0)
        ::close(m_mountsFd);
}

bool DesktopWatcher::watch(const QList<QUrl>& folders)
{
    if (m_fd < 0) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0)
            return false;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &DesktopWatcher::readEvents);
    }
    // Folders that stay on the list keep their watches, so no event between two lists is lost.
    std::vector<Root> previous = std::exchange(m_roots, {});
    m_watched.clear();
    bool all = true;
    for (const QUrl& folder : folders) {
        if (!FileOps::isLocal(folder)) {
            all = false;
            continue;
        }
        // Made absolute with links left unresolved, which also works for a folder that does not
        // exist yet.
        const QString asked = QFileInfo(FileOps::localPath(folder)).absoluteFilePath();
        const auto kept
            = std::find_if(previous.begin(), previous.end(), [&](const Root& root) { return root.asked == asked; });
        if (kept != previous.end()) {
            m_roots.push_back(*kept);
            // The copy in m_roots holds the descriptors from here on, so the closing loop passes
            // over this one.
            kept->wd = kept->parentWd = -1;
        } else {
            m_roots.push_back({ asked, asked });
            if (!attach(m_roots.back())) {
                Root failed = m_roots.back();
                // Off the list first, since release() keeps a watch that a listed root still
                // names.
                m_roots.pop_back();
                release(failed.wd);
                release(failed.parentWd);
                all = false;
                continue;
            }
        }
        m_watched.append(folder);
    }
    // Done once the new list is complete, so that a watch shared by an old and a new root is kept.
    for (const Root& gone : previous) {
        release(gone.wd);
        release(gone.parentWd);
    }
    return all;
}

void DesktopWatcher::volumesChanged()
{
    noteRescan();
}

void DesktopWatcher::stop()
{
    m_notifier.reset();
    // Closing the inotify descriptor drops its watches, so the roots need no release().
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_roots.clear();
    m_watched.clear();
    m_retry.cancel();
    m_retryPending = false;
    m_batch.cancel();
    m_batchPending = false;
    m_pending.clear();
    m_pendingSet.clear();
    m_pendingRescan = false;
}

// Watches the folder, or, while it is missing, its parent folder so that its return is seen
// at once; false only when the folder exists but cannot be watched.
bool DesktopWatcher::attach(Root& root)
{
    const int wd = addWatch(m_fd, root.asked);
    if (wd >= 0) {
        const int parentWd = std::exchange(root.parentWd, -1);
        root.wd = wd;
        // Events name the folder as the model lists it: by its real path.
        const QString real = QFileInfo(root.asked).canonicalFilePath();
        root.path = real.isEmpty() ? root.asked : real;
        release(parentWd);
        return true;
    }
    if (!isMissing(errno))
        return false;
    root.path = root.asked;
    // An earlier parent watch is kept. If the parent is missing too, or the folder appeared just
    // before this watch was added, the retry below finds it.
    if (root.parentWd < 0) {
        const int parentWd = addWatch(m_fd, QFileInfo(root.asked).path());
        root.parentWd = parentWd >= 0 ? parentWd : -1;
    }
    scheduleRetry();
    return true;
}

void DesktopWatcher::scheduleRetry()
{
    if (m_retryPending)
        return;
    m_retryPending = true;
    m_retry = m_scheduler.schedule(m_timing.retry, [this] {
        // Cleared first so that retryMissing() can schedule the next attempt.
        m_retryPending = false;
        retryMissing();
    });
}

void DesktopWatcher::detach(Root& root)
{
    // Given up before the call; otherwise release() would find the descriptor in use by this very
    // root.
    const int wd = std::exchange(root.wd, -1);
    release(wd);
}

// Removes a watch once no listed folder uses it, as its own or as its parent's.
void DesktopWatcher::release(int wd)
{
    if (wd < 0)
        return;
    for (const Root& root : m_roots)
        if (root.wd == wd || root.parentWd == wd)
            return;
    inotify_rm_watch(m_fd, wd);
}

void DesktopWatcher::retryMissing()
{
    bool missing = false;
    for (Root& root : m_roots) {
        if (root.wd >= 0)
            continue;
        // The result is not needed: a folder that exists but refuses a watch still has wd -1 and
        // is tried again.
        attach(root);
        if (root.wd >= 0)
            noteRescan(); // its contents are unknown: it came back or appeared
        else
            missing = true;
    }
    if (missing)
        scheduleRetry();
}

void DesktopWatcher::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    bool parentChanged = false;
    for (;;) {
        // The descriptor does not block, so reading goes on until the queue is empty.
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Checked first because an overflow event carries wd -1, which would match the missing
            // roots below. A folder's return may be among the lost events, so the missing ones are
            // retried too.
            if (event->mask & IN_Q_OVERFLOW) {
                noteRescan();
                parentChanged = true;
                continue;
            }
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            for (Root& root : m_roots) {
                if (root.parentWd == event->wd) {
                    parentChanged = true;
                    if (event->mask & lostMask)
                        release(std::exchange(root.parentWd, -1));
                }
                if (root.wd != event->wd)
                    continue;
                if (event->mask & lostMask) {
                    // The watch follows the folder wherever it went; watch its path afresh.
                    noteRescan();
                    detach(root);
                    parentChanged = true;
                } else {
                    // An event without a name is about the folder itself. With the path /a/b and
                    // the name c.txt, /a/b/c.txt is noted.
                    note(name.isEmpty() ? root.path : root.path + u'/' + name);
                }
            }
        }
    }
    // Done once after the queue is read, however many parent events it held.
    if (parentChanged)
        retryMissing();
}

void DesktopWatcher::note(const QString& path)
{
    // The list keeps the order of first sight, and the set keeps repeats out.
    if (!m_pendingSet.contains(path)) {
        m_pendingSet.insert(path);
        m_pending += path;
    }
    scheduleDelivery();
}

void DesktopWatcher::noteRescan()
{
    m_pendingRescan = true;
    scheduleDelivery();
}

void DesktopWatcher::scheduleDelivery()
{
    // Later events do not push the delivery back, so a steady stream cannot hold it off: with a
    // latency of 500 ms, events at 0 and 400 ms go out together at about 500 ms.
    if (m_batchPending)
        return;
    m_batchPending = true;
    m_batch = m_scheduler.schedule(m_timing.latency, [this] {
        m_batchPending = false;
        deliver();
    });
}

void DesktopWatcher::deliver()
{
    // The pending state is emptied before the handler runs, so whatever is noted during the call
    // starts a new batch.
    const QStringList paths = std::exchange(m_pending, {});
    m_pendingSet.clear();
    const bool rescan = std::exchange(m_pendingRescan, false);
    m_onChange(paths, rescan);
}

void DesktopWatcher::readMounts()
{
    QByteArray mounts = readAll(m_mountsFd);
    // A wake-up that finds the table unchanged asks for no rescan.
    if (mounts == m_mounts)
        return;
    m_mounts = std::move(mounts);
    volumesChanged();
}

#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>
#include <QUrl>

#include "Platform/Scheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct WatchTiming {
    // How long events are gathered into one report after the first of them.
    std::chrono::milliseconds latency { 500 };
    // How often folders that do not exist are looked for again.
    std::chrono::milliseconds retry { std::chrono::seconds(3) };
};

// Watches a list of folders (not their subfolders) and reports what changed in them, in
// batches: the paths of the changed entries, and a flag asking for the listed folders to be
// rescanned as a whole (lost events, a watched folder that moved, vanished or came back, a
// volume mounted or unmounted). A folder that does not exist yet is watched once it appears.
// Paths are reported under the folders' real paths, symbolic links resolved, whatever path the
// folder was asked by. Batches and retries wait on the given scheduler.
class DesktopWatcher : public QObject
{
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const QStringList& paths, bool rescan)>;

    DesktopWatcher(ChangeHandler onChange, Scheduler scheduler, WatchTiming timing = {}, QObject* parent = nullptr);
    ~DesktopWatcher() override;

    // Replaces the watched list, keeping the watches of folders that stay on it. True when every
    // folder is watched afterwards (folders that are missing count as watched and are looked for
    // again); a folder that exists but cannot be watched is left out of `watched()` while the
    // others go on being watched.
    bool watch(const QList<QUrl>& folders);
    // The folders being watched, in the order asked.
    const QList<QUrl>& watched() const { return m_watched; }

    // A volume was mounted or unmounted: asks for a rescan.
    void volumesChanged();

private:
    struct Root {
        QString asked; // the absolute path it was asked by
        QString path; // its real path while it exists, else `asked`
        int wd = -1; // the folder's own watch; -1 while it is missing
        int parentWd = -1; // while missing: the watch on its parent folder, if that exists
    };

    void stop();
    void scheduleRetry();
    bool attach(Root& root);
    void detach(Root& root);
    void release(int wd);
    void retryMissing();
    void readEvents();
    void note(const QString& path);
    void noteRescan();
    void scheduleDelivery();
    void deliver();
    void readMounts();

    ChangeHandler m_onChange;
    Scheduler m_scheduler;
    WatchTiming m_timing;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<QUrl> m_watched;
    std::vector<Root> m_roots;
    TaskHandle m_batch;
    bool m_batchPending = false;
    TaskHandle m_retry;
    bool m_retryPending = false;
    QStringList m_pending;
    QSet<QString> m_pendingSet;
    bool m_pendingRescan = false;
    int m_mountsFd = -1;
    QByteArray m_mounts;
    std::unique_ptr<QSocketNotifier> m_mountsNotifier;
};

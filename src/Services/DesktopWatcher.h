#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QUrl>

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
class DesktopWatcher : public QObject
{
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const QStringList& paths, bool rescan)>;

    explicit DesktopWatcher(ChangeHandler onChange, WatchTiming timing = {}, QObject* parent = nullptr);
    ~DesktopWatcher() override;

    // Replaces the watched list. True when the watch over exactly these folders runs
    // afterwards (folders that are missing count as watched and are looked for again); on
    // false nothing is watched and `watched()` is empty.
    bool watch(const QList<QUrl>& folders);
    const QList<QUrl>& watched() const { return m_watched; }

    // A volume was mounted or unmounted: asks for a rescan.
    void volumesChanged();

private:
    struct Root {
        QString path;
        int wd = -1; // the folder's own watch; -1 while it is missing
        int parentWd = -1; // while missing: the watch on its parent folder, if that exists
    };

    void stop();
    bool attach(Root& root);
    void detach(Root& root);
    void release(int wd);
    void retryMissing();
    void readEvents();
    void note(const QString& path);
    void noteRescan();
    void deliver();
    void readMounts();

    ChangeHandler m_onChange;
    WatchTiming m_timing;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<QUrl> m_watched;
    std::vector<Root> m_roots;
    QTimer m_batch;
    QTimer m_retry;
    QStringList m_pending;
    QSet<QString> m_pendingSet;
    bool m_pendingRescan = false;
    int m_mountsFd = -1;
    QByteArray m_mounts;
    std::unique_ptr<QSocketNotifier> m_mountsNotifier;
};

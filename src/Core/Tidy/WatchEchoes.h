#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The changes the program made itself in the listed folders (a tidy, a drop, an undo), kept until
// the file watcher reports them: a report of nothing but those brings no news, since the program
// listed the folders again right after making them. A path counts as such an echo only while it
// still stands as the program left it (gone, or the very entry it moved there, unchanged since),
// so a change someone else made at the same path in between is never taken for one.
class WatchEchoes
{
public:
    // How long an expected report is waited for.
    static constexpr int waitSeconds = 60;

    // The program has just moved entries away from `gone` and to `arrived` (paths as the watcher
    // reports them: under the real path of their folder).
    void expect(const QStringList& gone, const QStringList& arrived, const QDateTime& now);
    // The reported paths that are not echoes of the program's own changes, in reported order;
    // each echo met is forgotten.
    QStringList news(const QStringList& reported, const QDateTime& now);
    // Nothing is expected any more (everything was read afresh).
    void clear() { m_expected.clear(); }
    bool isEmpty() const { return m_expected.isEmpty(); }

private:
    // The entry at a path: its device, inode and change time; absent when nothing is there.
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 changedSeconds = 0;
        qint64 changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Expected {
        std::optional<Stamp> stamp;
        QDateTime until;
    };
    static std::optional<Stamp> stampOf(const QString& path);

    QHash<QString, Expected> m_expected; // by the path's canonical form
};

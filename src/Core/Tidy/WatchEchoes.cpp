/*
 * Filters the caller's own changes out of reported paths: expect() stores the state each path
 * should be in, and news() drops a report that finds it so. Both use canonical paths as keys.
 */
#include "Tidy/WatchEchoes.h"

#include "Tidy/WatchEvents.h"

#include <QFile>

#include <sys/stat.h>

std::optional<WatchEchoes::Stamp> WatchEchoes::stampOf(const QString& path)
{
    struct stat status {
    };
    // lstat describes a symbolic link itself, not its target.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Stamp { quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_ctim.tv_sec),
        qint64(status.st_ctim.tv_nsec) };
}

void WatchEchoes::expect(const QStringList& gone, const QStringList& arrived, const QDateTime& now)
{
    const QDateTime until = now.addSecs(waitSeconds);
    for (const QString& path : gone)
        m_expected.insert(WatchEvents::canonical(path), { std::nullopt, until });
    // Runs after the departures, so a path in both lists ends up expected as present.
    for (const QString& path : arrived)
        if (const auto stamp = stampOf(path))
            m_expected.insert(WatchEvents::canonical(path), { stamp, until });
}

QStringList WatchEchoes::news(const QStringList& reported, const QDateTime& now)
{
    m_expected.removeIf([&](const auto& entry) { return entry.value().until < now; });
    QStringList fresh;
    for (const QString& path : reported) {
        const auto expected = m_expected.constFind(WatchEvents::canonical(path));
        if (expected == m_expected.cend()) {
            fresh.append(path);
            continue;
        }
        // For a departed path both sides are absent while it stays gone; if something is there
        // again, the report is news.
        const bool echo = expected->stamp == stampOf(path);
        // One expectation answers one report, so a second report of the path is news.
        m_expected.erase(expected);
        if (!echo)
            fresh.append(path);
    }
    return fresh;
}

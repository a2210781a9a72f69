#pragma once

#include "Base/FileDescriptor.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

// The Desktop as one batch of moves finds it when the batch starts: opened by its real path,
// listed and its hidden list read once, so that checking a file right before its move costs
// one statx through the open folder.
class DesktopSnapshot
{
public:
    explicit DesktopSnapshot(const QString& realPath);

    enum class Verdict { movable, notMovable, gone };
    struct Checked {
        Verdict verdict = Verdict::gone;
        struct statx status {
        }; // valid unless gone
    };

    // The file named `name` directly on the Desktop, by the planner's test: a regular file,
    // not hidden, not an unfinished download and without one of its own name beside it.
    Checked check(const QByteArray& name) const;

    // The open Desktop; -1 when it could not be opened (every file is then gone).
    int folder() const { return m_folder.get(); }

private:
    FileDescriptor m_folder;
    QSet<QByteArray> m_hidden;
    QSet<QString> m_downloading;
};

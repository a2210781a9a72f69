#pragma once

#include <QByteArray>

#include <functional>

// Replacing a file so that a crash leaves either the old or the new contents, never a part.
namespace DurableWrite
{

// Writes every byte to the open file, retrying interrupted writes; 0 or the error number.
int writeAll(int fd, const QByteArray& bytes);

// Syncs an open folder, so that a rename inside it survives a crash; 0 or the error number.
// A file system that cannot sync folders (EINVAL) counts as synced: there is nothing more to do.
int syncFolder(int fd);

// The same for a folder given by its path.
int syncFolder(const QByteArray& folder);

// The system calls `replace` makes that tests may fail on purpose. Unset ones are the real calls.
struct Steps {
    std::function<int(const QByteArray& temporary, const QByteArray& target)> rename; // 0 or errno
    std::function<int(int folder)> syncFolder; // as fsync(2) of the folder: 0 or errno
};

// Replaces the file at `target` by `bytes`: a temporary file in the target's folder, synced,
// takes the target's place in one rename, then the folder is synced. 0 or the error number;
// on an error the target is as it was before (or absent, when it was absent).
int replace(const QByteArray& target, const QByteArray& bytes, const Steps& steps = {});

} // namespace DurableWrite

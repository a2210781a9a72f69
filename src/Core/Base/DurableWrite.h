#pragma once

#include <QByteArray>

// The steps of replacing a file so that a crash leaves either the old or the new contents.
namespace DurableWrite
{

// Writes every byte to the open file, retrying interrupted writes; 0 or the error number.
int writeAll(int fd, const QByteArray& bytes);

// Syncs a folder, so that a rename inside it survives a crash; 0 or the error number.
int syncFolder(const QByteArray& folder);

} // namespace DurableWrite

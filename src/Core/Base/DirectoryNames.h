#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <expected>

// Listing a folder's entries once. Failures carry the errno of the open or the read.
namespace DirectoryNames
{

// Every name in the folder at `path` but "." and "..", as the file system has it.
std::expected<QList<QByteArray>, int> raw(const QByteArray& path);
// The same for a folder the caller holds open, read from its start; the descriptor stays open
// and the caller's.
std::expected<QList<QByteArray>, int> raw(int folderFd);

// The names of `raw` that decode to text; the others cannot be rebuilt into paths.
QStringList decoded(const QList<QByteArray>& raw);

} // namespace DirectoryNames

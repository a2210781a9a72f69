#pragma once

#include "Base/BrimcoveError.h"

#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

#include <sys/stat.h>

// Local-file operations on which every file-changing operation rests. Moves and renames
// never overwrite: they go through an exclusive rename function that callers are given.
namespace FileOps
{

// Takes a source and a destination path; returns 0 on success, else the error number.
using RenameFunction = std::function<int(const QString& source, const QString& destination)>;

// A file URL whose host, percent-decoded, is absent, empty or "localhost".
bool isLocal(const QUrl& url);

// The path of a local URL; empty for any other URL.
QString localPath(const QUrl& url);

// The same path in the file system's encoding.
QByteArray encodedPath(const QUrl& url);

// A name read from the file system, decoded; absent when it does not survive decoding
// and re-encoding (such a name could not be rebuilt into its path).
std::optional<QString> decodedName(const char* name);

// Renames without ever replacing an existing destination.
int exclusiveRename(const QString& source, const QString& destination);

// lstat of the URL's path: a final symbolic link is described, not followed.
std::optional<struct stat> info(const QUrl& url);

// The absolute path with every link, "." and ".." resolved; absent when that fails.
std::optional<QString> realPath(const QUrl& url);

// Whether an item exists at the URL's path and is a directory, following links.
bool isDirectory(const QUrl& url);

// Whether a directory with this name counts as a package (a bundle shown as one item).
bool isPackageName(const QString& name);

// The error that reports a failed rename onto a destination named `name`.
BrimcoveError moveError(int errorNumber, const QString& name);

std::expected<void, BrimcoveError> moveExclusively(
    const QUrl& source, const QUrl& destination, const RenameFunction& rename);

// Whether a free name for the item may be numbered before its extension.
bool hasExtension(const QUrl& url);

} // namespace FileOps

#pragma once

#include "Base/BrimcoveError.h"

#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

// Local-file operations on which every file-changing operation rests. Moves and renames
// never overwrite: they go through an exclusive rename function that callers are given.
namespace FileOps
{

// An item named inside a folder held open, so that the folder cannot be swapped for a link
// between a check and the change; `path` names the same item, for reports and test seams.
// Made from a path alone, the name is resolved from the working folder as usual.
struct Place {
    int folder = AT_FDCWD;
    QByteArray name; // relative to `folder`
    QString path;

    Place(const QString& itemPath); // NOLINT(google-explicit-constructor): paths are places
    Place(int openFolder, QByteArray itemName, QString itemPath);
    operator const QString&() const { return path; } // NOLINT(google-explicit-constructor)
};

// Takes a source and a destination; returns 0 on success, else the error number.
using RenameFunction = std::function<int(const Place& source, const Place& destination)>;

// A file URL whose host, percent-decoded, is absent, empty or "localhost".
bool isLocal(const QUrl& url);

// The path of a local URL; empty for any other URL.
QString localPath(const QUrl& url);

// The same path in the file system's encoding; a name that is not valid UTF-8 keeps its bytes.
QByteArray encodedPath(const QUrl& url);

// The file URL of a path given in the file system's encoding, whatever bytes its names hold.
QUrl urlOfEncodedPath(const QByteArray& path);

// The last name of the URL's path in the file system's encoding, bytes kept.
QByteArray encodedName(const QUrl& url);

// `fd` when it is open on a regular file; otherwise closes it and answers -1.
int regularOnly(int fd);

// The URL's file opened for reading when it is a regular file (following links), -1 otherwise:
// a fifo or a device in its place is never waited on. The caller closes what it gets.
int openRegularFile(const QUrl& url);

// A name read from the file system, decoded; absent when it does not survive decoding
// and re-encoding (such a name could not be rebuilt into its path).
std::optional<QString> decodedName(const char* name);

// Renames without ever replacing an existing destination.
int exclusiveRename(const Place& source, const Place& destination);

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

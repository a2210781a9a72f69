#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <functional>
#include <vector>

// A bundle's files as the signature sees them: every entry below the bundle folder, read
// without following links. Only folders, regular files and links that stay inside the bundle
// may exist; anything else makes the walk fail.
namespace BundleTree
{

struct Entry {
    enum class Type { directory, file, link };
    QByteArray path; // relative to the bundle, "/"-separated
    Type type = Type::file;
    unsigned mode = 0; // permission bits only
    qint64 size = 0;
    QByteArray sha256; // regular files
    QByteArray target; // links
};

// Every entry, sorted by path bytes, without the ones `skip` answers true for. Regular files
// are hashed only when `hash` is set. Fails with a sentence naming the first offending entry.
std::expected<std::vector<Entry>, QString> walk(
    const QString& bundle, const std::function<bool(const QByteArray& path)>& skip, bool hash);

// The permission bits an entry gets when an update is unpacked or copied, which are the bits
// its signature lists: files keep at most rwxr-xr-x, folders the same with full access for
// their owner, so that the tree can always be removed again.
unsigned unpackedMode(Entry::Type type, unsigned mode);

// Whether `path` (relative to the folder open as `root`, "/"-separated) leads to a place inside
// that folder when every link on the way and at its end is followed as the system would.
// Judged by where the links really lead, not by their text: a link through another link that
// climbs out is found. A step that does not exist ends the way inside.
bool leadsInside(int root, const QByteArray& path);

// Copies a bundle to `destination`, which must not exist yet: folders and files with their
// unpacked permission bits, links as links; nothing is followed.
std::expected<void, QString> copy(const QString& source, const QString& destination);

// Removes a tree without following any link inside it, however deep it is: only a few
// folders are held open at a time. A missing tree is not an error.
void remove(const QString& path);

} // namespace BundleTree

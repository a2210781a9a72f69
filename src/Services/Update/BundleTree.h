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

// Whether a link at `path` (relative to the bundle) with `target` resolves inside the bundle.
bool linkStaysInside(const QByteArray& path, const QByteArray& target);

// Copies a bundle to `destination`, which must not exist yet: folders and files with their
// permission bits (without special bits), links as links; nothing is followed.
std::expected<void, QString> copy(const QString& source, const QString& destination);

// Removes a tree without following any link inside it. A missing tree is not an error.
void remove(const QString& path);

} // namespace BundleTree

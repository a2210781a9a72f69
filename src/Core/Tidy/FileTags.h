#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>

// The tags users give files, kept in the "user.xdg.tags" extended attribute as a
// comma-separated list.
namespace FileTags
{

// The tags of a stored attribute value: split on commas, each trimmed, empty ones dropped.
QStringList parse(const QByteArray& value);

// The tags of the item at an encoded path, not following a final link; empty when it has
// none or they cannot be read.
QStringList read(const QByteArray& path);
QStringList read(const QUrl& url);

} // namespace FileTags

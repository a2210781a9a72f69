#pragma once

#include <QByteArray>

#include <expected>

// SHA-256 through OpenSSL, streamed so that large files never sit in memory whole.
namespace Sha256
{

// The digest of an open file from its current position to its end, as 64 lower-case
// hexadecimal digits; fails with errno when reading fails.
std::expected<QByteArray, int> ofDescriptor(int fd);
// The same for the file at `path`, opened without following a link and without blocking.
std::expected<QByteArray, int> ofFile(const QByteArray& path);
QByteArray of(const QByteArray& data);

} // namespace Sha256

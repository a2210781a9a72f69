#pragma once

#include <QByteArray>

#include <expected>
#include <memory>

struct evp_md_ctx_st;

// SHA-256 through OpenSSL, streamed so that large files never sit in memory whole.
namespace Sha256
{

// Hashes one file after another with one buffer and one digest context, so that each file
// costs only its reading and hashing.
class Reader
{
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The digest of an open file from its current position to its end, as 64 lower-case
    // hexadecimal digits; fails with errno when reading fails.
    std::expected<QByteArray, int> ofDescriptor(int fd);

private:
    std::unique_ptr<char[]> m_buffer;
    evp_md_ctx_st* m_context;
};

// The digest of the file at `path`, opened without following a link and without blocking.
std::expected<QByteArray, int> ofFile(const QByteArray& path);
QByteArray of(const QByteArray& data);

} // namespace Sha256

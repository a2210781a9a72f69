/*
 * Computes SHA-256 digests as hexadecimal text, from descriptors, paths or memory. The three ways
 * in share finish(), and ofFile() opens the path and hands the descriptor to a temporary Reader.
 */
#include "Services/Update/Sha256.h"

#include "Base/FileDescriptor.h"

#include <openssl/evp.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr size_t bufferSize = 1 << 20;

// Ends the computation; the context needs a new EVP_DigestInit_ex before it can hash again.
QByteArray finish(EVP_MD_CTX* context)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

} // namespace

// The buffer is left unfilled: every byte hashed was read into it first.
Sha256::Reader::Reader()
    : m_buffer(std::make_unique_for_overwrite<char[]>(bufferSize))
    , m_context(EVP_MD_CTX_new())
{
}

Sha256::Reader::~Reader()
{
    EVP_MD_CTX_free(m_context);
}

std::expected<QByteArray, int> Sha256::Reader::ofDescriptor(int fd)
{
    // Starts afresh, which also drops whatever an earlier call left behind when reading failed
    // midway.
    EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr);
    for (;;) {
        const ssize_t n = readSome(fd, m_buffer.get(), bufferSize);
        if (n < 0)
            return std::unexpected(errno);
        if (n == 0)
            break;
        EVP_DigestUpdate(m_context, m_buffer.get(), size_t(n));
    }
    return finish(m_context);
}

std::expected<QByteArray, int> Sha256::ofFile(const QByteArray& path)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer. A link as the last step fails
    // with ELOOP.
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return std::unexpected(errno);
    return Reader().ofDescriptor(fd.get());
}

QByteArray Sha256::of(const QByteArray& data)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    EVP_DigestUpdate(context.get(), data.constData(), size_t(data.size()));
    return finish(context.get());
}

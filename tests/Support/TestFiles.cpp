/*
 * Makes two kinds of test input: the bytes of a small PNG, put together from checksummed chunks,
 * and a file whose name is handled as raw bytes from its creation through its URL to its removal.
 */
#include "Support/TestFiles.h"

#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

namespace
{

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // Subtracting the low bit from zero gives all ones or zero, so the polynomial is mixed in
        // only when the bit shifted out is set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    // The checksum covers the type and the data but not the length written before them.
    QByteArray body = QByteArray(type) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

} // namespace

QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bits per channel
    ihdr[9] = 6; // RGBA
    // A reader takes the size from the header alone; the data is never valid.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(16, '\0'))
        + chunk("IEND", {});
}

ByteNamedFile::ByteNamedFile(const QString& folder, const QByteArray& name, const QByteArray& contents)
    : m_path(QFile::encodeName(folder) + '/' + name)
{
    const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // A short write counts as not written, as does a failed open above, which leaves the flag
    // false.
    m_written = ::write(fd, contents.constData(), std::size_t(contents.size())) == contents.size();
    ::close(fd);
}

ByteNamedFile::~ByteNamedFile()
{
    ::unlink(m_path.constData());
}

QUrl ByteNamedFile::url() const
{
    // Slashes stay as separators; a byte such as 0xFF becomes %FF instead of passing through a
    // QString.
    return QUrl::fromEncoded("file://" + m_path.toPercentEncoding("/"), QUrl::StrictMode);
}

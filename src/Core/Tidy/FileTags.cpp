/*
 * Reads a file's tags from its extended attribute, first into a fixed buffer and, when the value
 * does not fit, into one of the size the system reports. Both ways end in parse, and a failed read
 * gives an empty list.
 */
#include "Tidy/FileTags.h"

#include "Base/FileOps.h"

#include <array>
#include <cerrno>

#include <sys/xattr.h>

namespace FileTags
{

namespace
{

    constexpr const char* attribute = "user.xdg.tags";

} // namespace

QStringList parse(const QByteArray& value)
{
    QStringList tags;
    // The value "a, b,," gives a and b.
    for (const QString& piece : QString::fromUtf8(value).split(QLatin1Char(',')))
        if (QString tag = piece.trimmed(); !tag.isEmpty())
            tags.append(std::move(tag));
    return tags;
}

QStringList read(const QByteArray& path)
{
    std::array<char, 1024> small {};
    ssize_t length = ::lgetxattr(path.constData(), attribute, small.data(), small.size());
    if (length >= 0)
        return parse(QByteArray(small.data(), length));
    // ERANGE alone means the value exists but is over 1024 bytes.
    if (errno != ERANGE)
        return {};
    // A long list: ask for its size, then read it whole.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The value can grow between asking its size and reading it, which gives ERANGE again,
        // hence a few tries.
        const ssize_t size = ::lgetxattr(path.constData(), attribute, nullptr, 0);
        if (size < 0)
            return {};
        QByteArray value(size, Qt::Uninitialized);
        length = ::lgetxattr(path.constData(), attribute, value.data(), static_cast<size_t>(value.size()));
        // It may also have shrunk, so only the bytes actually read are parsed.
        if (length >= 0)
            return parse(value.left(length));
        if (errno != ERANGE)
            return {};
    }
    return {};
}

QStringList read(const QUrl& url)
{
    const QByteArray path = FileOps::encodedPath(url);
    return path.isEmpty() ? QStringList {} : read(path);
}

} // namespace FileTags

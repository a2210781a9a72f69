/*
 * Screens a picture by its format name and announced size before any pixels are decoded, then
 * picks the size to decode at.
 */
#include "FoldView/ThumbnailPolicy.h"

#include <algorithm>
#include <array>

bool ThumbnailPolicy::allowsFormat(const QByteArray& format)
{
    static constexpr std::array<const char*, 6> allowed { "png", "jpeg", "jpg", "gif", "bmp", "webp" };
    const QByteArray lower = format.toLower();
    return std::ranges::any_of(allowed, [&](const char* name) { return lower == name; });
}

bool ThumbnailPolicy::decodesScaled(const QByteArray& format)
{
    const QByteArray lower = format.toLower();
    return lower == "jpeg" || lower == "jpg";
}

std::optional<QSize> ThumbnailPolicy::decodeSize(QSize header, QSize bounds, const QByteArray& format)
{
    if (header.isEmpty() || bounds.isEmpty())
        return std::nullopt;
    // Widened first, since the product of two ints can overflow an int.
    const qint64 pixels = qint64(header.width()) * header.height();
    if (pixels > maxPixels)
        return std::nullopt;
    constexpr qint64 bytesPerPixel = 4;
    // 256 MB hold 67,108,864 pixels at four bytes each, so a larger PNG is refused while a JPEG
    // may go up to maxPixels.
    if (!decodesScaled(format) && pixels * bytesPerPixel > qint64(allocationLimitMb) * 1024 * 1024)
        return std::nullopt;
    if (header.width() <= bounds.width() && header.height() <= bounds.height())
        return header;
    QSize scaled = header.scaled(bounds, Qt::KeepAspectRatio);
    // A 10000 by 10 picture in 256 by 256 scales to a height of 0; this keeps it at 256 by 1.
    return scaled.expandedTo({ 1, 1 });
}

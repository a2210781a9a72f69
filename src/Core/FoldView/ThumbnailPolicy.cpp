#include "FoldView/ThumbnailPolicy.h"

#include <algorithm>
#include <array>

bool ThumbnailPolicy::allowsFormat(const QByteArray& format)
{
    static constexpr std::array<const char*, 6> allowed { "png", "jpeg", "jpg", "gif", "bmp", "webp" };
    const QByteArray lower = format.toLower();
    return std::ranges::any_of(allowed, [&](const char* name) { return lower == name; });
}

std::optional<QSize> ThumbnailPolicy::decodeSize(QSize header, int side)
{
    if (header.isEmpty() || side <= 0)
        return std::nullopt;
    if (qint64(header.width()) * header.height() > maxPixels)
        return std::nullopt;
    if (header.width() <= side && header.height() <= side)
        return header;
    QSize scaled = header.scaled(side, side, Qt::KeepAspectRatio);
    return scaled.expandedTo({ 1, 1 });
}

#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// Which files the thumbnailer decodes, and at what size. Pictures are decoded in our own
// process, so only common formats are read, and only when the header announces a sane size.
namespace ThumbnailPolicy
{

// The largest picture decoded, in pixels (about a 100-megapixel photograph).
constexpr qint64 maxPixels = 100'000'000;
// The memory the image reader may allocate for one decode, in megabytes.
constexpr int allocationLimitMb = 256;

// Whether a format the reader detected from the file's content is decoded.
bool allowsFormat(const QByteArray& format);

// The size to decode a picture whose header announces `header` so that it fits a square of
// `side` pixels, keeping its aspect ratio and never enlarging it; absent when the header size is
// empty or exceeds maxPixels.
std::optional<QSize> decodeSize(QSize header, int side);

} // namespace ThumbnailPolicy

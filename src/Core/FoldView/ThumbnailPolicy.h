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
// The memory one decode may take, in megabytes. A format that is decoded whole before it is
// scaled takes four bytes for every pixel its header announces.
constexpr int allocationLimitMb = 256;

// Whether a format the reader detected from the file's content is decoded.
bool allowsFormat(const QByteArray& format);
// Whether the reader decodes `format` straight at a smaller size (JPEG scales as it decodes);
// the others are decoded whole first.
bool decodesScaled(const QByteArray& format);

// The size to decode a picture of `format` whose header announces `header` so that it fits
// `bounds`, keeping its aspect ratio and never enlarging it; absent when the header size is
// empty, exceeds maxPixels, or would take more than allocationLimitMb to decode. The same for
// thumbnails (a square) and the preview.
std::optional<QSize> decodeSize(QSize header, QSize bounds, const QByteArray& format);

} // namespace ThumbnailPolicy

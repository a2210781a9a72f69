/*
 * Pins two decisions made about a picture before it is decoded: whether its format may be decoded
 * at all, and at what size. Both are static functions fed from tables, so no image data is needed.
 * An empty size means the picture is not to be decoded.
 */
#include "FoldView/ThumbnailPolicy.h"

#include <gtest/gtest.h>

namespace
{

TEST(ThumbnailPolicyTest, OnlyCommonPictureFormatsAreDecoded)
{
    // Names match whatever their case, as "JPG" shows, and an empty name is refused like an
    // unlisted one.
    for (const char* format : { "png", "jpeg", "JPG", "gif", "bmp", "webp" })
        EXPECT_TRUE(ThumbnailPolicy::allowsFormat(format)) << format;
    for (const char* format : { "", "svg", "svgz", "tiff", "pdf", "xpm", "ico", "pbm" })
        EXPECT_FALSE(ThumbnailPolicy::allowsFormat(format)) << format;
}

TEST(ThumbnailPolicyTest, PicturesShrinkToTheBoundsAndNeverGrowNorTakeTooMuchMemory)
{
    // The scale keeps the proportions, so 4000 x 3000 in 96 x 96 gives 96 x 72, and a side that
    // would round to nothing stays 1. At four bytes a pixel 8200 x 8200 needs about 256.5 MiB.
    const struct {
        QSize header;
        QSize bounds;
        const char* format;
        std::optional<QSize> decoded;
    } cases[] = {
        { { 4000, 3000 }, { 96, 96 }, "png", QSize(96, 72) },
        { { 3000, 4000 }, { 128, 128 }, "png", QSize(96, 128) },
        { { 40, 30 }, { 96, 96 }, "png", QSize(40, 30) },
        { { 10000, 1 }, { 64, 64 }, "png", QSize(64, 1) },
        { { 4000, 3000 }, { 960, 720 }, "png", QSize(960, 720) }, // the preview's bounds
        { { 100'000, 100'000 }, { 96, 96 }, "jpeg", std::nullopt }, // more pixels than the cap
        { { 30'000, 30'000 }, { 960, 720 }, "png", std::nullopt },
        // Within the cap, but decoded whole it would take more than the allocation limit.
        { { 8200, 8200 }, { 96, 96 }, "png", std::nullopt },
        { { 8200, 8200 }, { 96, 96 }, "jpeg", QSize(96, 96) }, // decoded at the small size
        { { 8000, 8000 }, { 96, 96 }, "png", QSize(96, 96) }, // 244 MB
        { { 0, 0 }, { 96, 96 }, "png", std::nullopt },
        { { -1, -1 }, { 96, 96 }, "png", std::nullopt },
        { { 50, 50 }, { 0, 0 }, "png", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailPolicy::decodeSize(c.header, c.bounds, c.format), c.decoded)
            << c.header.width() << "x" << c.header.height() << " " << c.format;
}

} // namespace

#include "FoldView/ThumbnailPolicy.h"

#include <gtest/gtest.h>

namespace
{

TEST(ThumbnailPolicyTest, OnlyCommonPictureFormatsAreDecoded)
{
    for (const char* format : { "png", "jpeg", "JPG", "gif", "bmp", "webp" })
        EXPECT_TRUE(ThumbnailPolicy::allowsFormat(format)) << format;
    for (const char* format : { "", "svg", "svgz", "tiff", "pdf", "xpm", "ico", "pbm" })
        EXPECT_FALSE(ThumbnailPolicy::allowsFormat(format)) << format;
}

TEST(ThumbnailPolicyTest, PicturesShrinkToTheSideAndNeverGrow)
{
    const struct {
        QSize header;
        int side;
        std::optional<QSize> decoded;
    } cases[] = {
        { { 4000, 3000 }, 96, QSize(96, 72) },
        { { 3000, 4000 }, 128, QSize(96, 128) },
        { { 40, 30 }, 96, QSize(40, 30) },
        { { 10000, 1 }, 64, QSize(64, 1) },
        { { 100'000, 100'000 }, 96, std::nullopt },
        { { 0, 0 }, 96, std::nullopt },
        { { -1, -1 }, 96, std::nullopt },
        { { 50, 50 }, 0, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThumbnailPolicy::decodeSize(c.header, c.side), c.decoded)
            << c.header.width() << "x" << c.header.height();
}

} // namespace

#include "UI/FoldView/BoxBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{

// One box pass over `count` pixels spaced `stride` apart, four premultiplied channels each.
void boxPass(QRgb* line, int count, int stride, int half, std::vector<QRgb>& scratch)
{
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = line[i * stride];
    const int window = 2 * half + 1;
    std::array<int, 4> sum {};
    auto add = [&](QRgb pixel, int sign) {
        sum[0] += sign * qAlpha(pixel);
        sum[1] += sign * qRed(pixel);
        sum[2] += sign * qGreen(pixel);
        sum[3] += sign * qBlue(pixel);
    };
    // Pixels past either end count as transparent.
    for (int i = 0; i <= half && i < count; ++i)
        add(scratch[i], 1);
    for (int i = 0; i < count; ++i) {
        line[i * stride] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
        if (i + half + 1 < count)
            add(scratch[i + half + 1], 1);
        if (i - half >= 0)
            add(scratch[i - half], -1);
    }
}

} // namespace

QImage boxBlurred(const QImage& image, double radius)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of this half-width spread about as far as a Gaussian of `radius`.
    const int half = std::max(1, int(std::lround(radius / 2)));
    if (radius <= 0 || out.isNull())
        return out;
    const int width = out.width();
    const int height = out.height();
    std::vector<QRgb> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(reinterpret_cast<QRgb*>(out.scanLine(y)), width, 1, half, scratch);
        auto* first = reinterpret_cast<QRgb*>(out.bits());
        const int stride = int(out.bytesPerLine() / sizeof(QRgb));
        for (int x = 0; x < width; ++x)
            boxPass(first + x, height, stride, half, scratch);
    }
    return out;
}

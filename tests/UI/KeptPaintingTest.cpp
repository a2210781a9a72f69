#include "UI/FoldView/Symbols.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{

// A light background, so that a wrongly blended pixmap shows as well as a misplaced one.
QImage painted(double ratio, const std::function<void(QPainter&)>& paint)
{
    QImage image(QSize(48, 48) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    paint(painter);
    return image;
}

// The largest difference of any channel of any pixel.
int difference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return largest;
}

// A symbol painted through a kept pixmap looks as it does painted directly: wherever it falls
// within a pixel, at any scale, under any transform, in any colour, at its first painting and
// from the kept pixmap afterwards (a colour or size the key leaves out would show the old one).
TEST(KeptPainting, AKeptSymbolLooksAsOnePaintedDirectly)
{
    const struct {
        const char* label;
        double ratio;
        QTransform transform;
        QRectF rect;
    } cases[] = {
        { "on whole pixels", 1, QTransform(), QRectF(4, 4, 16, 16) },
        { "within pixels", 1, QTransform(), QRectF(4.5, 7.25, 16, 16) },
        { "moved by a fraction", 1, QTransform::fromTranslate(0.3, 2.7), QRectF(10, 3.5, 18, 18) },
        { "at twice the scale", 2, QTransform(), QRectF(4.5, 6.5, 16, 16) },
        { "in a larger size", 1, QTransform(), QRectF(2.5, 2.5, 40, 40) },
        { "turned", 1, QTransform().rotate(10), QRectF(12, 4, 16, 16) },
    };
    const QString name = QStringLiteral("rectangle.stack.badge.minus");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const QColor& colour : { QColor(Qt::red), QColor(20, 90, 200, 160), QColor(Qt::red) }) {
            const auto direct = painted(c.ratio, [&](QPainter& painter) {
                painter.setTransform(c.transform);
                ASSERT_TRUE(Symbols::paint(name, painter, c.rect, colour));
            });
            const auto kept = painted(c.ratio, [&](QPainter& painter) {
                painter.setTransform(c.transform);
                ASSERT_TRUE(Symbols::paintKept(name, painter, c.rect, colour));
            });
            // Rounding the offset within a pixel to 64ths and blending twice change an edge by a
            // few levels; a shift by a fraction of a pixel or another colour changes it by far more.
            EXPECT_LE(difference(direct, kept), 8) << colour.name(QColor::HexArgb).toStdString();
        }
    }
    const auto unknown = painted(1, [](QPainter& painter) {
        EXPECT_FALSE(
            Symbols::paintKept(QStringLiteral("no.such.symbol"), painter, QRectF(0, 0, 16, 16), QColor(Qt::red)));
    });
    EXPECT_EQ(difference(unknown, painted(1, [](QPainter&) {})), 0);
}

} // namespace

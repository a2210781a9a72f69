/*
 * Maps fold tints to fixed RGB values and palette roles to the remaining panel colours. No
 * function keeps state: each takes the palette it needs, so a caller picks up a new scheme by
 * asking again. The label shades and the quiet fill are the window's text colour passed through
 * faded() at different opacities.
 */
#include "UI/FoldView/PanelColors.h"

#include <QPainter>

namespace PanelColors
{

std::optional<QColor> tint(FoldTint tint)
{
    switch (tint) {
    case FoldTint::none:
        return std::nullopt;
    case FoldTint::red:
        return QColor(255, 59, 48);
    case FoldTint::orange:
        return QColor(255, 149, 0);
    case FoldTint::yellow:
        return QColor(255, 204, 0);
    case FoldTint::green:
        return QColor(40, 205, 65);
    case FoldTint::blue:
        return QColor(0, 122, 255);
    case FoldTint::purple:
        return QColor(175, 82, 222);
    case FoldTint::gray:
        return QColor(142, 142, 147);
    }
    return std::nullopt;
}

QImage swatch(FoldTint tintCase, const QPalette& palette)
{
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners around the circle must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto colour = tint(tintCase)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*colour);
        painter.drawEllipse(QRectF(1, 1, 10, 10));
    } else {
        painter.setPen(QPen(secondaryLabel(palette), 1));
        painter.setBrush(Qt::NoBrush);
        // The pen reaches half a pixel to each side: 1.5 to 10.5 becomes 1 to 11, the extent of
        // the filled circle.
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    }
    return image;
}

QColor window(const QPalette& palette)
{
    return palette.color(QPalette::Window);
}

QColor separator(const QPalette& palette)
{
    return palette.color(QPalette::Mid);
}

QColor accent(const QPalette& palette)
{
    // Active is named explicitly, so the colour stays the same when the palette's current group is
    // inactive.
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor focusRing(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor secondaryLabel(const QPalette& palette)
{
    return faded(palette.color(QPalette::WindowText), 0.5);
}

QColor unemphasisedSelection(const QPalette& palette)
{
    const QColor inactive = palette.color(QPalette::Inactive, QPalette::Highlight);
    if (inactive != palette.color(QPalette::Active, QPalette::Highlight))
        return inactive;
    const QColor window = palette.color(QPalette::Inactive, QPalette::Window);
    const QColor text = palette.color(QPalette::Inactive, QPalette::WindowText);
    constexpr double share = 0.2;
    // A fifth of the way from window to text, rounded: 240 and 40 give 200, while 40 and 240 give
    // 80.
    const auto mix = [&](int from, int to) { return int(from + (to - from) * share + 0.5); };
    const int grey = mix(qGray(window.rgb()), qGray(text.rgb()));
    return QColor(grey, grey, grey);
}

QColor tertiaryLabel(const QPalette& palette)
{
    return faded(palette.color(QPalette::WindowText), 0.26);
}

QColor quaternaryFill(const QPalette& palette)
{
    return faded(palette.color(QPalette::WindowText), 0.16);
}

QColor faded(QColor colour, double alpha)
{
    // Replaces the colour's own alpha; it is not multiplied in.
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace PanelColors

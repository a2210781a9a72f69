#include "Folds/DisplayLayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace DisplayLayout
{

namespace
{
    // Rounded half away from zero, without a fraction; formatted as a double so that values
    // beyond 64-bit integers still give text.
    QString whole(double value)
    {
        double rounded = std::round(value);
        if (rounded == 0)
            rounded = 0; // no "-0"
        return QString::number(rounded, 'f', 0);
    }
} // namespace

QString configurationKey(const QList<Rect>& screens)
{
    QStringList parts;
    for (const Rect& screen : screens)
        parts.append(
            QStringList { whole(screen.minX()), whole(screen.minY()), whole(screen.width), whole(screen.height) }.join(
                QLatin1Char(',')));
    // By character code, not by locale or value: "-" before the digits, "1512" before "800".
    std::sort(parts.begin(), parts.end());
    return parts.join(QLatin1Char('|'));
}

bool isReachable(const Rect& frame, double header, const QList<Rect>& screens)
{
    const double stripHeight = std::min(frame.height, header);
    const Rect strip { frame.minX(), frame.maxY() - stripHeight, frame.width, stripHeight };
    const double neededWidth = std::min(44.0, strip.width);
    const double neededHeight = std::min(18.0, strip.height);
    return std::ranges::any_of(screens, [&](const Rect& screen) {
        const auto shared = screen.intersected(strip);
        return shared && shared->width >= neededWidth && shared->height >= neededHeight;
    });
}

} // namespace DisplayLayout

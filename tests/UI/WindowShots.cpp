/*
 * Saves a window as PNG files by building it anew under the light and then the dark look, and puts
 * the application's palette back afterwards.
 */
#include "WindowShots.h"

#include "UI/DesktopLook.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace WindowShots
{

void saveInBothSchemes(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make,
    const std::function<QWidget&(QWidget& window)>& part)
{
    const QString folder = QStringLiteral(BRIMCOVE_SCREENSHOTS);
    // A failed assertion only leaves this function, so the calling test carries on with its next
    // step.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPalette saved = QApplication::palette();
    DesktopLook look;
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        look.apply(scheme);
        QApplication::processEvents();
        std::unique_ptr<QWidget> window = make();
        window->show();
        // Lets the pending show and layout events run, so the grab sees the window in its final
        // state.
        QApplication::processEvents();
        const QString file = folder + QLatin1Char('/') + name
            + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QString()) + QStringLiteral(".png");
        QWidget& shown = part ? part(*window) : *window;
        EXPECT_TRUE(shown.grab().save(file)) << file.toStdString();
    }
    QApplication::setPalette(saved);
    QApplication::processEvents();
}

} // namespace WindowShots

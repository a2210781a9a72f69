#include "WindowShots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace WindowShots
{

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(43, 43, 43));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(38, 38, 38));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(60, 60, 60));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 70));
    palette.setColor(QPalette::Mid, QColor(90, 90, 90));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(47, 123, 214));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    palette.setColor(QPalette::PlaceholderText, QColor(235, 235, 235, 128));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(235, 235, 235, 100));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(235, 235, 235, 100));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(235, 235, 235, 100));
    return palette;
}

void saveInBothSchemes(const QString& name, const std::function<std::unique_ptr<QWidget>()>& make)
{
    const QString folder = QStringLiteral(BRIMCOVE_SCREENSHOTS);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPalette light = QApplication::palette();
    for (const bool dark : { false, true }) {
        QApplication::setPalette(dark ? darkPalette() : light);
        std::unique_ptr<QWidget> window = make();
        window->show();
        QApplication::processEvents();
        const QString file = folder + QLatin1Char('/') + name + (dark ? QStringLiteral("-dark") : QString()) + ".png";
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
    QApplication::setPalette(light);
}

} // namespace WindowShots

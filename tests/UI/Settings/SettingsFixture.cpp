/*
 * Opens the settings window over the fixture's model, with a fake clock, a counter for
 * accessibility requests and a scan of the test's own applications folder. The callbacks hold the
 * fixture, so the window must be destroyed before it.
 */
#include "UI/Settings/SettingsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

std::unique_ptr<SettingsWindow> SettingsFixture::open()
{
    SettingsContext context { *model };
    context.scheduler = clock.scheduler();
    context.openAccessibilitySettings = [this] { ++accessibilitySettingsOpened; };
    // Scanned at each call, in a fixed locale, so names do not depend on the machine.
    context.applications = [this] { return DesktopAppIndex::scan({ appsFolder() }, QStringLiteral("C")); };
    // As the delegate does: the window's closing ends the open flag and any recording.
    auto window = std::make_unique<SettingsWindow>(context, [this] {
        ++closed;
        model->setSettingsOpen(false);
        model->stopRecordingHotKey();
    });
    model->setSettingsOpen(true);
    model->refreshPermissions();
    window->show();
    return window;
}

std::unique_ptr<SettingsWindow> SettingsFixture::openActive()
{
    auto window = open();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

QStringList SettingsFixture::visibleTexts(const QWidget& widget)
{
    QStringList list;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->isVisibleTo(&widget) && !label->text().isEmpty())
            list.append(label->text());
    return list;
}

/*
 * Drives a real panel on a private X server and checks what the server and window manager report
 * about it. One test follows a single window through desktop level, floating level, hiding and
 * showing; the other grabs the screen and compares pixels at the corners, top edge and centre.
 * Window manager changes arrive asynchronously, so state is polled with runUntil before later
 * steps rely on it.
 */
#include "Services/X11WindowSystem.h"
#include "Support/FakePreview.h"
#include "UI/Panels/FoldPanel.h"
#include "X11/XApplication.h"

#include <QWindow>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace
{
Fold fold(const QString& name)
{
    return Fold { QUrl::fromLocalFile(QDir::tempPath() + QLatin1Char('/') + name), std::nullopt, name };
}
} // namespace

class FoldPanelWindow : public XApplication
{
};

TEST_F(FoldPanelWindow, KeepsItsLevelStatesAndWindowThroughHidingAndRaising)
{
    const WindowSystem windows = X11WindowSystem::make();
    FoldPanel panel(fold(QStringLiteral("Work")), Rect { 100, 300, 340, 260 }, windows, FakePreview().port());
    // Kept so that the end of the test can tell the original window from a recreated one.
    const auto id = xcb_window_t(panel.winId());
    panel.orderFront();
    ASSERT_TRUE(runUntil([&] { return client().isViewable(id) && stackingIndex(id) >= 0; }));
    const auto shownAtDesktopLevel = [&] {
        // A desktop of 0xFFFFFFFF means all desktops. The comparison needs exactly that one value,
        // so a missing property, which reads as empty, fails too.
        return hasState(id, "_NET_WM_STATE_BELOW") && !hasState(id, "_NET_WM_STATE_ABOVE")
            && hasState(id, "_NET_WM_STATE_SKIP_TASKBAR") && hasState(id, "_NET_WM_STATE_SKIP_PAGER")
            && values(id, "_NET_WM_DESKTOP") == std::vector<uint32_t> { 0xFFFFFFFF };
    };
    EXPECT_TRUE(runUntil(shownAtDesktopLevel));

    // An ordinary window of another program opens above the panel.
    const xcb_window_t other = client().window(200, 200, 300, 300, "", 0);
    ASSERT_TRUE(runUntil([&] { return stackingIndex(other) >= 0; }));
    EXPECT_GT(stackingIndex(other), stackingIndex(id));

    // Raised, the panel stands above it.
    panel.setLevel(WindowLevel::floating);
    panel.orderFront();
    EXPECT_TRUE(runUntil([&] {
        return hasState(id, "_NET_WM_STATE_ABOVE") && !hasState(id, "_NET_WM_STATE_BELOW")
            && stackingIndex(id) > stackingIndex(other);
    }));

    // Lowered and hidden, then shown again: same window, desktop-level states back.
    panel.setLevel(FoldPanel::desktopLevel);
    EXPECT_TRUE(runUntil([&] { return stackingIndex(id) < stackingIndex(other) && shownAtDesktopLevel(); }));
    panel.orderOut();
    // Without this wait, the next isViewable check could pass on the window still mapped from
    // before.
    ASSERT_TRUE(runUntil([&] { return !client().isViewable(id); }));
    panel.orderFront();
    ASSERT_TRUE(runUntil([&] { return client().isViewable(id); }));
    EXPECT_TRUE(runUntil(shownAtDesktopLevel));
    EXPECT_EQ(xcb_window_t(panel.winId()), id);
    EXPECT_LT(stackingIndex(id), stackingIndex(other));
}

TEST_F(FoldPanelWindow, ShowsARoundedSurfaceOverTheDesktop)
{
    // A coloured root window, as a desktop picture would be.
    const uint32_t teal = 0x2a9d8f;
    xcb_change_window_attributes(client().get(), client().root(), XCB_CW_BACK_PIXEL, &teal);
    // A new background pixel does not repaint what is already shown; clearing from 0, 0 with zero
    // width and height redraws the whole root.
    xcb_clear_area(client().get(), 0, client().root(), 0, 0, 0, 0);
    client().sync();

    const WindowSystem windows = X11WindowSystem::make();
    ASSERT_FALSE(windows.compositing());
    FoldPanel panel(fold(QStringLiteral("Screenshots")), Rect { 200, 240, 340, 260 }, windows, FakePreview().port());
    auto* label = new QLabel(QStringLiteral("Screenshots"));
    label->setAlignment(Qt::AlignCenter);
    panel.setContent(label);
    panel.orderFront();
    ASSERT_TRUE(runUntil([&] { return panel.windowHandle()->isExposed(); }, std::chrono::seconds(60)));
    const QRect frame = panel.geometry();
    const QColor desktop(0x2a, 0x9d, 0x8f);
    // Drawn once the surface and its label are on screen; a loaded machine takes its time.
    QImage shot;
    EXPECT_TRUE(runUntil([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // Both the centre and the top edge must be painted; 12 across and 1 down lies past the
        // corner's curve.
        return shot.pixelColor(frame.center()) != desktop
            && shot.pixelColor(frame.left() + 12, frame.top() + 1) != desktop;
    }));
    // Drawing may still be going on when the poll first succeeds, so the image saved and checked
    // is a fresh grab.
    runFor(std::chrono::milliseconds(100));
    shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(BRIMCOVE_SCREENSHOTS)));
    EXPECT_TRUE(shot.save(QStringLiteral(BRIMCOVE_SCREENSHOTS "/fold-panel.png")));

    // The corners are cut away: the desktop shows through; the middle is the panel's surface.
    EXPECT_EQ(shot.pixelColor(frame.topLeft()), desktop);
    // QRect::bottomRight() is the last pixel inside the frame, so this tests the panel's own
    // corner, not a neighbour.
    EXPECT_EQ(shot.pixelColor(frame.bottomRight()), desktop);
    EXPECT_NE(shot.pixelColor(frame.center()), desktop);
    EXPECT_NE(shot.pixelColor(frame.left() + 12, frame.top() + 1), desktop);
}

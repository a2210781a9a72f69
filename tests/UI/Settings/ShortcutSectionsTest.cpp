#include "UI/Settings/SettingsFixture.h"

#include "UI/CloseWindowKey.h"
#include "UI/HotKeyRecorderFilter.h"
#include "UI/Settings/DesktopSection.h"
#include "UI/Settings/FoldsSection.h"
#include "UI/Settings/PermissionPoll.h"
#include "UI/Settings/SettingsView.h"
#include "UI/Settings/ShortcutRecorder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace std::chrono_literals;

constexpr std::uint32_t control = HotKeyCombo::control;
constexpr std::uint32_t command = HotKeyCombo::command;

using ShortcutSectionsTest = SettingsFixture;

TEST_F(ShortcutSectionsTest, ASecondRecorderEndsTheFirstAndEachRowShowsItsOwnFailure)
{
    // Another program holds Ctrl+Super+H: the start leaves that role with an error.
    hotKeys.statusByKeyCode.insert(4, 10);
    makeModel();
    auto window = open();
    DesktopSection& desktop = window->view().desktop();
    FoldsSection& folds = window->view().folds();
    ShortcutRecorder& iconsRow = desktop.recorder(0);
    ShortcutRecorder& newFold = folds.recorder(2);
    ASSERT_TRUE(model->hotKeyErrors().contains(HotKeyRole::hideIcons));
    EXPECT_TRUE(visibleTexts(iconsRow).contains(model->hotKeyErrors().value(HotKeyRole::hideIcons)));
    EXPECT_TRUE(visibleTexts(newFold).filter("could not be registered").isEmpty());
    EXPECT_EQ(newFold.button().text(), "Ctrl+Super+N");
    EXPECT_EQ(newFold.button().accessibleName(), "New fold shortcut, Ctrl+Super+N. Change");

    iconsRow.button().click();
    EXPECT_EQ(model->recording(), HotKeyRole::hideIcons);
    EXPECT_EQ(iconsRow.button().text(), "Cancel");
    EXPECT_EQ(iconsRow.button().accessibleName(), "Cancel recording Hide or show icons shortcut");
    EXPECT_TRUE(visibleTexts(iconsRow).contains("Press Shortcut…"));

    newFold.button().click();
    EXPECT_EQ(model->recording(), HotKeyRole::newFold);
    EXPECT_EQ(iconsRow.button().text(), "Ctrl+Super+H");
    EXPECT_FALSE(visibleTexts(iconsRow).contains("Press Shortcut…"));
    EXPECT_TRUE(visibleTexts(newFold).contains("Press Shortcut…"));

    // Its "Cancel" ends the recording and changes nothing.
    newFold.button().click();
    EXPECT_EQ(model->recording(), std::nullopt);
    EXPECT_EQ(model->combo(HotKeyRole::newFold), (HotKeyCombo { 45, control | command }));
    EXPECT_EQ(newFold.button().text(), "Ctrl+Super+N");

    // Closing the window stops a recording.
    folds.recorder(0).button().click();
    ASSERT_TRUE(model->recording());
    window->close();
    EXPECT_EQ(model->recording(), std::nullopt);
}

TEST_F(ShortcutSectionsTest, RecordingControlWTakesTheKeyInsteadOfClosingTheWindow)
{
    makeModel();
    // Installed in the delegate's order: the recorder sees each key first.
    CloseWindowKey closeKey;
    HotKeyRecorderFilter filter({ .isRecording = [this] { return model->recording().has_value(); },
        .keyDown = [this](const HotKeyCombo& combo) { return model->recorderKeyDown(combo); } });
    auto window = openActive();
    ShortcutRecorder& widgetsRow = window->view().desktop().recorder(1);
    widgetsRow.button().click();
    ASSERT_EQ(model->recording(), HotKeyRole::hideWidgets);

    // A plain letter is refused with the reason under the row, and recording goes on.
    QTest::keyClick(window.get(), Qt::Key_K);
    EXPECT_EQ(model->recording(), HotKeyRole::hideWidgets);
    EXPECT_TRUE(visibleTexts(widgetsRow).contains(*model->hotKeyNote()));

    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(model->recording(), std::nullopt);
    EXPECT_EQ(model->combo(HotKeyRole::hideWidgets), (HotKeyCombo { 13, control }));
    EXPECT_EQ(widgetsRow.button().text(), "Ctrl+W");
    EXPECT_FALSE(visibleTexts(widgetsRow).contains(*model->hotKeyNote())) << "the note shows only while recording";

    // Not recording, the key closes the window again.
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closed, 1);
}

TEST_F(ShortcutSectionsTest, TheWidgetAndDoubleClickSwitchesActThroughTheModel)
{
    makeModel();
    auto window = open();
    DesktopSection& desktop = window->view().desktop();

    // While the icons show, "Hide widgets too" only changes the setting.
    desktop.hideWidgets().click();
    EXPECT_TRUE(model->settings().hideWidgets());
    EXPECT_EQ(widgets.writes, 0);
    desktop.hideWidgets().click();
    EXPECT_FALSE(model->settings().hideWidgets());
    // While they are hidden it hides the widgets at once, and puts them back.
    model->setIconsHiddenByUser(true);
    desktop.hideWidgets().click();
    EXPECT_EQ(widgets.value, true);
    EXPECT_TRUE(desktop.hideWidgets().isChecked());
    desktop.hideWidgets().click();
    EXPECT_NE(widgets.value, true);

    // The double-click is stored and then the monitor follows it; the Accessibility rows show with it.
    EXPECT_FALSE(desktop.accessRows().isVisibleTo(&desktop));
    desktop.doubleClick().click();
    EXPECT_TRUE(model->settings().doubleClickEnabled());
    EXPECT_TRUE(clicks.running);
    EXPECT_TRUE(desktop.accessRows().isVisibleTo(&desktop));
    EXPECT_EQ(desktop.accessStatus().text(), "Granted");
    EXPECT_FALSE(desktop.requestAccess().isVisibleTo(&desktop));
    desktop.doubleClick().click();
    EXPECT_FALSE(model->settings().doubleClickEnabled());
    EXPECT_FALSE(clicks.running);
    EXPECT_FALSE(desktop.accessRows().isVisibleTo(&desktop));
}

TEST_F(ShortcutSectionsTest, ThePermissionIsReadEverySecondOnlyWhileItIsMissingTheDoubleClickIsOnAndTheWindowIsOpen)
{
    trusted = false;
    makeModel();
    auto window = open();
    DesktopSection& desktop = window->view().desktop();
    PermissionPoll& poll = *desktop.poll();

    // With the double-click off there are no rows and no reads.
    int reads = trustReads;
    clock.advance(5s);
    EXPECT_EQ(trustReads, reads);
    EXPECT_FALSE(poll.running());

    desktop.doubleClick().click();
    EXPECT_FALSE(clicks.running) << "not trusted: the monitor stays off";
    EXPECT_EQ(desktop.accessStatus().text(), "Not Granted");
    EXPECT_TRUE(visibleTexts(desktop).contains(AccessibilityRows::explanation));
    EXPECT_TRUE(desktop.requestAccess().isVisibleTo(&desktop));
    reads = trustReads;
    clock.advance(1s);
    EXPECT_EQ(trustReads, reads + 1);
    clock.advance(2s);
    EXPECT_EQ(trustReads, reads + 3);

    // "Request Access…" reads at once; the settings button asks the shell.
    desktop.requestAccess().click();
    EXPECT_EQ(trustReads, reads + 4);
    desktop.openAccessibilitySettings().click();
    EXPECT_EQ(accessibilitySettingsOpened, 1);

    // Granted meanwhile: the next read, within a second, finds it and the reads end.
    trusted = true;
    clock.advance(1s);
    EXPECT_EQ(desktop.accessStatus().text(), "Granted");
    EXPECT_FALSE(desktop.requestAccess().isVisibleTo(&desktop));
    EXPECT_TRUE(clicks.running);
    reads = trustReads;
    clock.advance(10s);
    EXPECT_EQ(trustReads, reads);

    // Lost again, then the window closes: no reads until it opens again.
    trusted = false;
    model->refreshPermissions();
    EXPECT_TRUE(poll.running());
    window->close();
    reads = trustReads;
    clock.advance(10s);
    EXPECT_EQ(trustReads, reads);
    model->setSettingsOpen(true);
    window->show();
    clock.advance(1s);
    EXPECT_EQ(trustReads, reads + 1);

    // Switching the double-click off ends them too.
    desktop.doubleClick().click();
    reads = trustReads;
    clock.advance(10s);
    EXPECT_EQ(trustReads, reads);
}

} // namespace

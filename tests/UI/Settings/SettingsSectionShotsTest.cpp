/*
 * Brings the model into a state where rows, notes and failures show together, then saves pictures
 * of the whole settings window and of single sections. The state is complete before the first
 * window opens, because each picture is taken of a window made anew over the same model. Apart
 * from the tidy note, the looks of the result are left to a person.
 */
#include "UI/Settings/SettingsFixture.h"

#include "UI/Settings/DesktopSection.h"
#include "UI/Settings/FoldsSection.h"
#include "UI/Settings/PrivacySection.h"
#include "UI/Settings/SettingsView.h"
#include "UI/Settings/TidySection.h"
#include "UI/WindowShots.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace std::chrono_literals;

using SettingsSectionShotsTest = SettingsFixture;

// Every section with its rows, notes and failures showing, for a person to look at.
TEST_F(SettingsSectionShotsTest, SavesEachSectionForReview)
{
    // Starts a minute behind the real time; the 10.5 seconds added below still leave it about 49
    // seconds in the past.
    clock = FakeScheduler(QDateTime::currentDateTimeUtc().addSecs(-60));
    hotKeys.statusByKeyCode.insert(5, 10); // Ctrl+Super+G is taken by another program
    trusted = false;
    TreeBuilder(appsFolder())
        .file(QStringLiteral("org.example.Editor.desktop"),
            "[Desktop Entry]\nType=Application\nName=Text Editor\nIcon=accessories-text-editor\n")
        .file(QStringLiteral("org.example.Browser.desktop"),
            "[Desktop Entry]\nType=Application\nName=Web Browser & Mail\nIcon=web-browser\n");
    makeModel();
    model->settings().setDoubleClickEnabled(true);
    model->updateTidyRules([](TidyRules& rules) {
        rules.custom.append({ QUuid::createUuid(), true, CustomRule::Condition::extensionIs, "pdf", "Papers" });
        // Both texts are empty, so the picture also has a rule whose fields are not filled in.
        rules.custom.append({ QUuid::createUuid(), true, CustomRule::Condition::hasTag, "", "" });
        rules.sweep.enabled = true;
    });
    model->setContinuousTidy(true);
    // Renaming this file fails with an I/O error. The watcher then reports the file, and advancing
    // the clock lets tidying try it and leave the note asserted below.
    renameErrors.insert(QStringLiteral("stuck.pdf"), EIO);
    tree().file(QStringLiteral("Desktop/stuck.pdf"), "x");
    watcher.onChange({ desktop() + "/stuck.pdf" }, false);
    clock.advance(10500ms);
    ASSERT_TRUE(model->tidyNote());
    model->setPrivacyEnabled(true);
    // The last identifier has no desktop entry, so its row has only the identifier to show.
    model->settings().setPrivacyApps({ "org.example.Editor", "org.example.Browser", "org.gone.Player" });
    model->addPrivacyApp(url(appsFolder() + "/unknown.desktop"));
    model->startRecordingHotKey(HotKeyRole::newFold);
    model->recorderKeyDown({ 40, 0 }); // a plain K: refused with its note

    const auto make = [&] { return std::unique_ptr<QWidget>(open().release()); };
    // The cast holds only because `make` builds a SettingsWindow; the helper itself passes plain
    // widgets.
    const auto view = [](QWidget& window) -> SettingsView& { return static_cast<SettingsWindow&>(window).view(); };
    WindowShots::saveInBothSchemes("settings-sections", make);
    WindowShots::saveInBothSchemes(
        "settings-desktop", make, [&](QWidget& window) -> QWidget& { return view(window).desktop(); });
    WindowShots::saveInBothSchemes(
        "settings-folds", make, [&](QWidget& window) -> QWidget& { return view(window).folds(); });
    WindowShots::saveInBothSchemes(
        "settings-tidying", make, [&](QWidget& window) -> QWidget& { return view(window).tidy(); });
    WindowShots::saveInBothSchemes(
        "settings-privacy", make, [&](QWidget& window) -> QWidget& { return view(window).privacy(); });
}

} // namespace

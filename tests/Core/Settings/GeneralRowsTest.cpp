/*
 * Turns plain settings and updater state into the rows of a settings page and compares the texts,
 * button and switches that result. An offered version turns the check button into an install
 * button, and being busy disables whichever one is shown. Without an updater, only the version
 * text remains in that row.
 */
#include "Settings/GeneralRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The idle starting point: an updater exists, with nothing on offer and no work going on. Tests
// change only the inputs they are about.
GeneralInputs updater()
{
    GeneralInputs inputs;
    inputs.hasUpdater = true;
    inputs.currentVersion = QStringLiteral("1.4");
    inputs.updateHost = QStringLiteral("updates.example");
    return inputs;
}

} // namespace

TEST(GeneralRowsTest, TheVersionRowFollowsTheUpdater)
{
    using Button = GeneralRows::UpdateButton;
    // Each state function edits a fresh set of inputs, so no case inherits changes from the one
    // before. An empty button or message means that nothing is shown there.
    struct Case {
        const char* what;
        std::function<void(GeneralInputs&)> state;
        std::optional<Button> button;
        std::optional<QString> message;
    };
    const Case cases[] = {
        { "idle", [](GeneralInputs&) {}, Button { "Check Now", UpdateCommand::check, true }, std::nullopt },
        { "checking",
            [](GeneralInputs& in) {
                in.busy = true;
                in.message = QStringLiteral("Checking for updates…");
            },
            Button { "Check Now", UpdateCommand::check, false }, QStringLiteral("Checking for updates…") },
        { "on offer", [](GeneralInputs& in) { in.offeredVersion = QStringLiteral("2.0"); },
            Button { "Install 2.0 and Relaunch", UpdateCommand::install, true }, std::nullopt },
        { "installing",
            [](GeneralInputs& in) {
                // Busy with a version on offer keeps the install label and command, only disabled;
                // it does not fall back to the check button.
                in.offeredVersion = QStringLiteral("2.0");
                in.busy = true;
            },
            Button { "Install 2.0 and Relaunch", UpdateCommand::install, false }, std::nullopt },
        { "no updater",
            [](GeneralInputs& in) {
                in.hasUpdater = false;
                // Set on purpose to show that a message still in the inputs is dropped when there
                // is no updater.
                in.message = QStringLiteral("Brimcove 1.4 is the latest version.");
            },
            std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        GeneralInputs inputs = updater();
        c.state(inputs);
        const auto rows = GeneralRows::of(inputs);
        EXPECT_EQ(rows.version, "Brimcove 1.4") << c.what;
        EXPECT_EQ(rows.button, c.button) << c.what;
        EXPECT_EQ(rows.message, c.message) << c.what;
    }
}

TEST(GeneralRowsTest, InstallingByItselfWaitsForCheckingAndKeepsItsValue)
{
    GeneralInputs inputs = updater();
    // Installing depends on checking. Switching checking off disables the install switch but
    // leaves its value, so the user's choice is back once checking is on again.
    inputs.checkForUpdates = false;
    inputs.installUpdates = true;
    auto rows = GeneralRows::of(inputs);
    EXPECT_FALSE(rows.checkForUpdates);
    EXPECT_TRUE(rows.installUpdates);
    EXPECT_FALSE(rows.installEnabled);

    inputs.checkForUpdates = true;
    rows = GeneralRows::of(inputs);
    EXPECT_TRUE(rows.installUpdates);
    EXPECT_TRUE(rows.installEnabled);
}

TEST(GeneralRowsTest, LoginNoteAndExplanationInThisDesktopsWords)
{
    GeneralInputs inputs = updater();
    inputs.currentVersion = QStringLiteral("0");
    inputs.launchAtLoginNote = QStringLiteral("The autostart folder could not be written.");
    const auto rows = GeneralRows::of(inputs);
    // The login switch was never set, so it stays off while the note explaining the failure is
    // still passed through.
    EXPECT_FALSE(rows.launchAtLogin);
    EXPECT_EQ(rows.loginNote, QStringLiteral("The autostart folder could not be written."));
    EXPECT_EQ(rows.version, "Brimcove 0");
    // The host inside the sentence comes from the inputs, so the text names the place that is
    // really asked.
    EXPECT_EQ(rows.explanation,
        QStringLiteral("Brimcove reads one small public file on updates.example once a day to learn the latest "
                       "version; nothing about you or your computer is sent. Updates are checked for a genuine "
                       "Brimcove signature before they are installed."));
}

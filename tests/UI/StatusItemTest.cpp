/*
 * Checks how the tray item picks its icon and tool tip, and which hint and command lead to the
 * system's own settings pages. A state goes in through update(), with problems and a note as
 * further lines below its text, while flash() covers all of them until its wait ends. That wait
 * runs on a scheduler handed in by the test, so a fake clock can step to either side of its end
 * without sleeping.
 */
#include "UI/StatusItem.h"
#include "Base/Words.h"
#include "Support/FakeScheduler.h"
#include "UI/SystemSettingsHint.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

TEST(StatusIconStateTest, ProblemsWinOverHiddenIcons)
{
    // All four combinations of the two flags; the first row decides which one wins.
    const struct {
        bool problems;
        bool hidden;
        const char* symbol;
        const char* text;
    } cases[] = {
        { true, true, "exclamationmark.triangle", "Brimcove, needs attention" },
        { true, false, "exclamationmark.triangle", "Brimcove, needs attention" },
        { false, true, "eye.slash", "Brimcove, desktop icons hidden" },
        { false, false, "rectangle.3.group", "Brimcove" },
    };
    for (const auto& c : cases) {
        const auto state = StatusIconState::of(c.problems, c.hidden);
        EXPECT_EQ(state.symbol, c.symbol);
        EXPECT_EQ(state.accessibleText, c.text);

        // A throwaway clock will do, as nothing in this loop flashes.
        StatusItem item({ FakeScheduler().scheduler(), {} });
        item.update(state);
        EXPECT_EQ(item.toolTip(), c.text);
        EXPECT_FALSE(item.trayIcon().icon().isNull()) << c.symbol;
        // An icon made from a missing file can still be non-null, so the resource itself and a
        // drawn pixmap are checked as well.
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/status/%1.svg").arg(c.symbol))) << c.symbol;
        EXPECT_FALSE(StatusItem::icon(state).pixmap(16).isNull()) << c.symbol;
    }
}

TEST(StatusItemTest, ASecondFlashReplacesTheFirstAndRestartsTheWait)
{
    using namespace std::chrono_literals;
    FakeScheduler clock;
    QStringList announced;
    StatusItem item({ clock.scheduler(), [&](const QString& m) { announced.append(m); } });
    item.update(StatusIconState::of(false, true));

    item.flash("Moved 3 files");
    EXPECT_EQ(item.toolTip(), "Moved 3 files");
    // The first flash would end at 4 s; the second begins at 1 s and so ends at 5 s.
    clock.advance(1s);
    item.flash("Undone");
    EXPECT_EQ(item.toolTip(), "Undone");
    EXPECT_EQ(announced, (QStringList { "Moved 3 files", "Undone" }));
    EXPECT_EQ(statusFlashDuration, std::chrono::seconds(4));

    // The first flash's wait ends: the second stays.
    clock.advance(statusFlashDuration - 1ms);
    // The clock stands at 1 s + 3.999 s = 4.999 s, past the end of the first wait and one
    // millisecond before the end of the second.
    EXPECT_EQ(item.toolTip(), "Undone");
    // A state change during the flash keeps the flash in front.
    item.update(StatusIconState::of(true, true));
    EXPECT_EQ(item.toolTip(), "Undone");
    clock.advance(1ms);
    // At 5 s the tip shows the state that arrived during the flash, not the one from before it.
    EXPECT_EQ(item.toolTip(), "Brimcove, needs attention");
}

TEST(StatusItemTest, ANoteStaysUnderTheStateAndGivesWayToAFlash)
{
    FakeScheduler clock;
    StatusItem item({ clock.scheduler(), {} });
    item.setNote("Hiding is only recorded here.");
    // No update() has been made yet, so the note stands under the plain default state.
    EXPECT_EQ(item.toolTip(), "Brimcove\nHiding is only recorded here.");
    item.flash("Undone");
    EXPECT_EQ(item.toolTip(), "Undone");
    clock.advance(statusFlashDuration);
    item.update(StatusIconState::of(false, true));
    // The note was set once and has outlived both the flash and the change of state.
    EXPECT_EQ(item.toolTip(), "Brimcove, desktop icons hidden\nHiding is only recorded here.");
}

TEST(StatusItemTest, TheToolTipListsTheProblemsUnderTheStateAndTheNoteLast)
{
    const QString note = QStringLiteral("Hiding is only recorded here.");
    const QString desktop = QStringLiteral("The Desktop folder “/home/me/Desktop” is missing.");
    const QString hotKey = QStringLiteral("Control+Super+H is used by another program.");
    const struct {
        bool hasProblems;
        QStringList problems;
        QString note;
        QString tip;
    } cases[] = {
        { false, {}, {}, "Brimcove" },
        { false, {}, note, "Brimcove\n" + note },
        { true, { desktop }, {}, "Brimcove, needs attention\n" + desktop },
        { true, { desktop, hotKey }, note, "Brimcove, needs attention\n" + desktop + "\n" + hotKey + "\n" + note },
    };
    for (const auto& c : cases) {
        const StatusIconState state = StatusIconState::of(c.hasProblems, false);
        // The text is checked on a StatusFlash alone and then through a whole StatusItem, so a
        // failure tells whether the wording or the wiring is at fault.
        EXPECT_EQ(StatusFlash().toolTip(state, c.problems, c.note), c.tip);
        StatusFlash flashing;
        flashing.begin(QStringLiteral("Undone"));
        // A flash hides everything, the problems included.
        EXPECT_EQ(flashing.toolTip(state, c.problems, c.note), "Undone");

        StatusItem item({ FakeScheduler().scheduler(), {} });
        // The note goes in before the state, and update() must not drop it.
        item.setNote(c.note);
        item.update(state, c.problems);
        EXPECT_EQ(item.toolTip(), c.tip);
    }
}

TEST(StatusItemTest, AWaitThatOutlivesTheItemDoesNothing)
{
    // Declared outside the block so that the clock, and the wait still pending in it, outlive the
    // item.
    FakeScheduler clock;
    {
        StatusItem item({ clock.scheduler(), {} });
        item.flash("Bye");
    }
    // The wait comes due after the item is destroyed, so its callback must not touch the item.
    // Getting past this line without a crash is the whole result.
    clock.advance(statusFlashDuration);
    SUCCEED();
}

TEST(SystemSettingsHintTest, EachPageHasItsHint)
{
    EXPECT_EQ(systemSettingsHint(SystemSettingsPage::filesAndFolders), Words::filesAccessHint);
    EXPECT_EQ(systemSettingsHint(SystemSettingsPage::accessibility), Words::accessibilityHint);
}

TEST(SystemSettingsHintTest, AccessibilityOpensTheDesktopsOwnSettingsWhereOneIsKnown)
{
    const struct {
        SystemSettingsPage page;
        const char* desktop;
        // Empty where no command is known; the caller then has only the hint to offer.
        std::optional<QStringList> command;
    } cases[] = {
        { SystemSettingsPage::accessibility, "ubuntu:GNOME",
            QStringList { "gnome-control-center", "universal-access" } },
        { SystemSettingsPage::accessibility, "XFCE", QStringList { "xfce4-accessibility-settings" } },
        { SystemSettingsPage::accessibility, "LXQt", std::nullopt },
        { SystemSettingsPage::accessibility, "", std::nullopt },
        { SystemSettingsPage::filesAndFolders, "GNOME", std::nullopt },
    };
    // "ubuntu:GNOME" is a colon-separated list, and one known name in it is enough. The page
    // counts as well: files and folders has no command even on GNOME.
    for (const auto& c : cases)
        EXPECT_EQ(systemSettingsCommand(c.page, QString::fromLatin1(c.desktop)), c.command) << c.desktop;
}

} // namespace

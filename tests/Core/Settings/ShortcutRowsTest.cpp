/*
 * Checks the row values behind the shortcut, desktop and fold settings without creating a widget.
 * Each test takes a fresh RecorderState from state(), passes it to a static of() builder and
 * compares what comes back with literals, so wording, order and flags are all pinned. The
 * accessibility test also covers the rule for when polling runs, which takes plain flags and no
 * state.
 */
#include "Settings/ShortcutRows.h"

#include <gtest/gtest.h>

namespace
{

RecorderState state()
{
    RecorderState state;
    // The text ends in the role's own number, so newFold gets Ctrl+Super+4, which the expected
    // rows below spell out. Nothing else is filled in here: a test adds recording, note and errors
    // itself.
    for (const HotKeyRole role : HotKeyRoles::all)
        state.combos.insert(role, QStringLiteral("Ctrl+Super+") + QString::number(HotKeyRoles::number(role)));
    return state;
}

} // namespace

TEST(ShortcutRowsTest, ARecorderShowsItsCombinationOrHowToCancelItsRecording)
{
    const QString label = QStringLiteral("New fold shortcut");
    struct Case {
        const char* what;
        std::optional<HotKeyRole> recording;
        RecorderRow row;
    };
    const QString note = QStringLiteral("A shortcut needs Ctrl or Super, so that it never takes over ordinary typing.");
    const QString error = QStringLiteral("Ctrl+Super+4 could not be registered.");
    // The note is in the state for all three cases but is expected only in the row that is
    // recording. The error belongs to the role, so it is expected in each case, recording or not.
    const Case cases[] = {
        { "idle", std::nullopt,
            { label, HotKeyRole::newFold, false, "Ctrl+Super+4", "New fold shortcut, Ctrl+Super+4. Change",
                RecorderCommand::start, std::nullopt, error } },
        { "another row records", HotKeyRole::hideIcons,
            { label, HotKeyRole::newFold, false, "Ctrl+Super+4", "New fold shortcut, Ctrl+Super+4. Change",
                RecorderCommand::start, std::nullopt, error } },
        { "this row records", HotKeyRole::newFold,
            { label, HotKeyRole::newFold, true, "Cancel", "Cancel recording New fold shortcut", RecorderCommand::stop,
                note, error } },
    };
    for (const Case& c : cases) {
        RecorderState s = state();
        s.recording = c.recording;
        s.note = note;
        s.errors.insert(HotKeyRole::newFold, error);
        EXPECT_EQ(RecorderRow::of(label, HotKeyRole::newFold, s), c.row) << c.what;
    }
    // A role without a failure shows none.
    EXPECT_EQ(RecorderRow::of(label, HotKeyRole::newFold, state()).error, std::nullopt);
}

TEST(ShortcutRowsTest, EveryRoleHasOneRecorderInItsSection)
{
    const DesktopRows desktop = DesktopRows::of(state(), false, false, true);
    const FoldsRows folds = FoldsRows::of(state());
    QList<std::pair<QString, HotKeyRole>> shown;
    // Joined into one list, desktop first, so a role that is missing, repeated or out of order
    // breaks the comparison.
    for (const RecorderRow& row : desktop.recorders + folds.recorders)
        shown.append({ row.label, row.role });
    EXPECT_EQ(shown,
        (QList<std::pair<QString, HotKeyRole>> { { "Hide or show icons shortcut", HotKeyRole::hideIcons },
            { "Hide or show widgets shortcut", HotKeyRole::hideWidgets },
            { "Bring folds forward shortcut", HotKeyRole::raiseFolds },
            { "Hide or show folds shortcut", HotKeyRole::hideFolds }, { "New fold shortcut", HotKeyRole::newFold },
            { "Expand or collapse all shortcut", HotKeyRole::expandFolds },
            { "Align folds shortcut", HotKeyRole::alignFolds } }));
    EXPECT_EQ(FoldsRows::createCaption(), "Create either from Brimcove’s status icon: New Fold or New Portal….");
}

TEST(ShortcutRowsTest, TheAccessibilityRowsShowOnlyWithTheDoubleClickAndExplainOnlyWhileAccessIsMissing)
{
    struct Case {
        bool doubleClick;
        bool trusted;
        std::optional<AccessibilityRows> access;
    };
    const AccessibilityRows granted { true, "Granted", "checkmark.circle.fill" };
    const AccessibilityRows missing { false, "Not Granted", "exclamationmark.triangle" };
    // With the double click off there are no access rows, whatever trusted says. With it on,
    // trusted picks between the two texts.
    const Case cases[] = {
        { false, true, std::nullopt },
        { false, false, std::nullopt },
        { true, true, granted },
        { true, false, missing },
    };
    for (const Case& c : cases) {
        const DesktopRows rows = DesktopRows::of(state(), true, c.doubleClick, c.trusted);
        EXPECT_EQ(rows.access, c.access) << c.doubleClick << c.trusted;
        EXPECT_TRUE(rows.hideWidgets);
        EXPECT_EQ(rows.doubleClick, c.doubleClick);
    }
    EXPECT_FALSE(granted.explains());
    EXPECT_TRUE(missing.explains());

    // The poll runs only while all three hold.
    for (int bits = 0; bits < 8; ++bits) {
        // Bits 0, 1 and 2 of the counter are the three flags, so 0 to 7 covers every combination.
        // Only 3 (open, double click on, not trusted) expects polling.
        const bool open = bits & 1, doubleClick = bits & 2, trusted = bits & 4;
        EXPECT_EQ(AccessibilityRows::polls(open, doubleClick, trusted), open && doubleClick && !trusted) << bits;
    }
}

/*
 * Checks the phrases of the app shortcuts, the desktop entry text generated for a program path,
 * and the lookup of actions by name. The tests share no state and read only what the catalogue
 * returns.
 */
#include "Actions/ShortcutCatalogue.h"

#include <gtest/gtest.h>

namespace
{

TEST(ShortcutCatalogueTest, TheSecondPhraseOfEachParameterlessShortcutStartsWithTheNameAndALowerCaseVerb)
{
    const auto& shortcuts = BrimcoveShortcuts::appShortcuts();
    ASSERT_FALSE(shortcuts.isEmpty());
    for (const AppShortcut& shortcut : shortcuts) {
        SCOPED_TRACE(qPrintable(shortcut.shortTitle));
        // This shortcut takes a fold, so its phrase must hold the placeholder and the rules for
        // the others do not apply.
        if (shortcut.action == ShortcutAction::openFold) {
            EXPECT_TRUE(shortcut.secondPhrase.contains(BrimcoveShortcuts::foldPlaceholder));
            continue;
        }
        const QString prefix = BrimcoveShortcuts::applicationName + QLatin1Char(' ');
        ASSERT_TRUE(shortcut.secondPhrase.startsWith(prefix));
        // The prefix ends in a space, so its size is the index of the verb's first letter: 9 for a
        // name of eight letters.
        EXPECT_TRUE(shortcut.secondPhrase.at(prefix.size()).isLower());
        EXPECT_TRUE(shortcut.firstPhrase.endsWith(BrimcoveShortcuts::applicationName));
    }
    EXPECT_FALSE(
        std::ranges::any_of(shortcuts, [](const AppShortcut& s) { return s.action == ShortcutAction::sendFoldsBack; }));
}

TEST(ShortcutCatalogueTest, TheDesktopEntryListsTheParameterlessShortcutsEachStartingTheProgram)
{
    // A quoted path holding what a format string would take for its own.
    const QString program = QStringLiteral(R"("/home/me/My %%1 Apps/Brimcove.app/Contents/Linux/brimcove")");
    const QString entry = BrimcoveShortcuts::desktopEntryActions(program);
    EXPECT_TRUE(entry.startsWith(
        "Actions=toggle-desktop-icons;hide-desktop-icons;show-desktop-icons;bring-folds-forward;tidy-desktop;\n"));
    // The path holds %1, which a later QString::arg call would replace. Comparing the whole group
    // shows that the quotes and percent signs come through unchanged.
    EXPECT_TRUE(entry.contains("\n[Desktop Action tidy-desktop]\n"
                               "Name=Tidy Desktop\n"
                               "Icon=edit-clear-all-symbolic\n"
                               "Exec="
        + program + " action tidy-desktop\n"))
        << qPrintable(entry);
    // One group for each of the five names in the Actions line above.
    EXPECT_EQ(entry.count(QStringLiteral("[Desktop Action ")), 5);
    EXPECT_FALSE(entry.contains(QStringLiteral("open-fold")));
    EXPECT_FALSE(entry.contains(QStringLiteral("send-folds-back")));
}

TEST(ShortcutCatalogueTest, ActionsAreFoundByTheirExactName)
{
    ASSERT_NE(ShortcutActions::named(QStringLiteral("open-fold")), nullptr);
    EXPECT_TRUE(ShortcutActions::named(QStringLiteral("open-fold"))->takesFold);
    EXPECT_TRUE(ShortcutActions::named(QStringLiteral("tidy-desktop"))->opensApplication);
    // Neither case nor spaces are forgiven, and "hide-desktop" shows that the beginning of
    // "hide-desktop-icons" is not enough.
    for (const char* name : { "Open-Fold", "open-fold ", "", "hide-desktop" })
        EXPECT_EQ(ShortcutActions::named(QString::fromUtf8(name)), nullptr) << name;
}

} // namespace

/*
 * Runs a decision table over what should happen when a window loses the keyboard, then checks
 * which panel receives it when the folds are raised. Both tests pass in plain values and a
 * predicate instead of real windows, so every outcome follows from the arguments alone. Lowered
 * folds give nothing whatever else is set, and a pending hand-over only delays the lowering when
 * no window or another program is named.
 */
#include "Panels/KeyboardHandOver.h"

#include <gtest/gtest.h>

namespace
{

using namespace KeyboardHandOver;

TEST(KeyboardHandOver, WhatFollowsALossOfTheKeyboard)
{
    // Each situation lists, in order: folds raised, the window that has the keyboard now, preview
    // shown, the preview is the one that lost it, and a panel is about to take it. Rows that leave
    // out the last value get false: raised folds with a foreign window lower without it and wait
    // with it.
    const struct {
        const char* what;
        Situation situation;
        Outcome expected;
    } cases[] = {
        { "lowered folds never move", { false, KeyWindow::foreign, false, false }, Outcome::nothing },
        { "lowered folds, preview closed", { false, KeyWindow::none, false, true }, Outcome::nothing },
        { "from one panel to another", { true, KeyWindow::foldPanel, false, false }, Outcome::nothing },
        { "panel opened the preview", { true, KeyWindow::preview, true, false }, Outcome::nothing },
        { "preview gave the keyboard to a panel", { true, KeyWindow::foldPanel, false, true }, Outcome::nothing },
        { "click on another program", { true, KeyWindow::foreign, false, false }, Outcome::lowerFolds },
        { "an alert of ours took it", { true, KeyWindow::otherOwn, false, false }, Outcome::lowerFolds },
        { "keyboard went nowhere from a panel", { true, KeyWindow::none, false, false }, Outcome::lowerFolds },
        { "panel lost it while a preview shows", { true, KeyWindow::foreign, true, false }, Outcome::nothing },
        { "shown preview lost it to another program", { true, KeyWindow::foreign, true, true }, Outcome::lowerFolds },
        { "preview closed, nothing active", { true, KeyWindow::none, false, true }, Outcome::keyPanelAgain },
        { "preview closed while another program is active", { true, KeyWindow::foreign, false, true },
            Outcome::lowerFolds },
        { "preview closed while an alert of ours is active", { true, KeyWindow::otherOwn, false, true },
            Outcome::lowerFolds },
        { "another program still named while a panel takes the keyboard",
            { true, KeyWindow::foreign, false, false, true }, Outcome::awaitHandOver },
        { "no window yet while a panel takes the keyboard", { true, KeyWindow::none, false, false, true },
            Outcome::awaitHandOver },
        { "an alert of ours took it during a hand-over", { true, KeyWindow::otherOwn, false, false, true },
            Outcome::lowerFolds },
        { "the panel taking it already has it", { true, KeyWindow::foldPanel, false, false, true }, Outcome::nothing },
        { "lowered folds during a hand-over", { false, KeyWindow::foreign, false, false, true }, Outcome::nothing },
    };
    // All rows share one assertion, so the streamed text is what tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(afterKeyLoss(c.situation), c.expected) << c.what;
}

TEST(KeyboardHandOver, TheRaisedFoldsGiveTheKeyboardToTheLastKeyPanelElseTheFirstFold)
{
    const QStringList folds { QStringLiteral("Work"), QStringLiteral("Photos"), QStringLiteral("portal:A1") };
    // Builds the predicate that says which folds have a panel. The inner lambda copies the ids
    // because it outlives the argument.
    const auto panels = [](QStringList ids) { return [ids](const QString& id) { return ids.contains(id); }; };
    const auto all = panels(folds);
    const QString photos = QStringLiteral("Photos");

    EXPECT_EQ(keyCandidate(std::nullopt, folds, all), QStringLiteral("Work")) << "the first raise";
    EXPECT_EQ(keyCandidate(photos, folds, all), photos) << "the panel the user last used";
    EXPECT_EQ(keyCandidate(QStringLiteral("Gone"), folds, all), QStringLiteral("Work")) << "its fold was removed";
    // The remembered panel has left the list, so the first fold takes over.
    EXPECT_EQ(keyCandidate(photos, QStringList { QStringLiteral("Work") }, panels({ QStringLiteral("Work") })),
        QStringLiteral("Work"));
    EXPECT_EQ(keyCandidate(photos, {}, panels({})), std::nullopt) << "no folds";
    // The fallback looks at the first fold alone. Work has no panel here, so the result is empty
    // although Photos has one.
    EXPECT_EQ(keyCandidate(QStringLiteral("Gone"), folds, panels({ photos })), std::nullopt)
        << "the first fold has no panel yet";
}

} // namespace

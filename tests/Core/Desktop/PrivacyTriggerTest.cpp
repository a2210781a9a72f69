/*
 * Drives the trigger that hides the desktop icons while a source is active, then checks how folds
 * are presented from the resulting flags and how the list of apps is edited. A run is a list of
 * steps fed in order to one PrivacyTrigger, because the right action for a report depends on what
 * earlier steps left in active and hidByTrigger. The caller tells the trigger whether the icons
 * are hidden at that moment, and the trigger asks for them to be shown only if it hid them itself.
 * The presentation and list tests keep no state between rows.
 */
#include "Desktop/PrivacyTrigger.h"
#include "Desktop/FoldPresentation.h"
#include "Desktop/PrivacyApps.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Source = PrivacyTrigger::Source;
using Action = PrivacyTrigger::Action;

// One step of a run: a source reported active or not with the icons' state, or the user
// hiding or showing the icons.
struct Step {
    // A userTakesOver step uses none of the fields below: the loop calls userTookOver() for it and
    // compares no action.
    enum Kind { report, userTakesOver } kind = report;
    Source source = Source::app;
    bool active = false;
    bool iconsHidden = false;
    Action expected = Action::unchanged;
};

// iconsHidden is the state before the report is handled, so the end of a source that caused a hide
// is written with true: on(app, false, hide), then off(app, true, show).
Step on(Source s, bool iconsHidden, Action expected)
{
    return { Step::report, s, true, iconsHidden, expected };
}
Step off(Source s, bool iconsHidden, Action expected)
{
    return { Step::report, s, false, iconsHidden, expected };
}
Step user()
{
    // The members left out take their default initializers, so only the kind matters here.
    return { Step::userTakesOver };
}

TEST(PrivacyTriggerTest, TransitionsBetweenIdleWatchingAndHiding)
{
    const struct {
        const char* name;
        std::vector<Step> steps;
        // The whole state after the last step. An empty {} equals a fresh trigger, so those runs
        // have to end with no active source and no claim on the icons.
        PrivacyTrigger end;
    } cases[] = {
        { "a listed app hides and leaving it shows",
            { on(Source::app, false, Action::hide), off(Source::app, true, Action::show) }, {} },
        { "the focus hides and ending it shows",
            { on(Source::focus, false, Action::hide), off(Source::focus, true, Action::show) }, {} },
        { "icons hidden already: watching, and nothing is shown afterwards",
            { on(Source::app, true, Action::unchanged), off(Source::app, true, Action::unchanged) }, {} },
        { "the same app reported twice",
            { on(Source::app, false, Action::hide), on(Source::app, false, Action::unchanged) },
            { true, { Source::app } } },
        { "focus joins an app, the app leaves, the focus ends",
            { on(Source::app, false, Action::hide), on(Source::focus, true, Action::unchanged),
                off(Source::app, true, Action::unchanged), off(Source::focus, true, Action::show) },
            {} },
        { "an inactive source reported inactive",
            { off(Source::app, false, Action::unchanged), off(Source::focus, false, Action::unchanged) }, {} },
        { "the user takes over while hiding: the end of the source shows nothing",
            { on(Source::app, false, Action::hide), user(), off(Source::app, false, Action::unchanged) }, {} },
        { "the user takes over, then a second source comes while the icons are shown again",
            { on(Source::app, false, Action::hide), user(), on(Source::focus, false, Action::hide),
                off(Source::app, true, Action::unchanged), off(Source::focus, true, Action::show) },
            {} },
        { "the user takes over while idle", { user(), on(Source::focus, false, Action::hide) },
            { true, { Source::focus } } },
    };
    // In the run with a second source, app hides and the user then shows the icons, which drops
    // the claim but leaves app active. Focus finds the icons visible and hides them again. When
    // app leaves, focus still holds them, so nothing changes, and only the end of focus gives
    // show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivacyTrigger trigger;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.kind == Step::userTakesOver) {
                trigger.userTookOver();
                // The claim has to go at once, not at the next report; otherwise the end of the
                // source would show icons that the user has since taken charge of.
                EXPECT_FALSE(trigger.hidByTrigger);
                continue;
            }
            EXPECT_EQ(trigger.set(step.source, step.active, step.iconsHidden), step.expected) << "step " << i;
            // Never hiding with nothing active.
            EXPECT_FALSE(trigger.hidByTrigger && trigger.active.empty()) << "step " << i;
        }
        // Actions alone would not reveal a source left behind in active, so the final state is
        // compared as well.
        EXPECT_EQ(trigger, c.end);
    }
}

// The first expected value is true only when raised. The second is true when raised or when
// neither hide flag is set, so either flag is enough to hide folds that are not raised.
TEST(PrivacyTriggerTest, PresentationFollowsTheThreeFlags)
{
    const struct {
        bool raised, hidden, hiddenByTrigger;
        FoldPresentation expected;
    } cases[] = {
        { false, false, false, { false, true } },
        { false, true, false, { false, false } },
        { false, false, true, { false, false } },
        { false, true, true, { false, false } },
        { true, true, true, { true, true } }, // raised folds show whoever hid them
        { true, false, false, { true, true } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldPresentation::of(c.raised, c.hidden, c.hiddenByTrigger), c.expected)
            << c.raised << c.hidden << c.hiddenByTrigger;
}

TEST(PrivacyTriggerTest, AddingAndRemovingListedApps)
{
    const QString own = QStringLiteral("global.vantro.brimcove");
    const QStringList apps { QStringLiteral("org.example.Mail") };
    const struct {
        const char* name;
        // Absent and empty are separate inputs that have to give the same note.
        std::optional<QString> identifier;
        // Holds the resulting list, an optional note for the user, and a flag that is true only in
        // the row where the list grew.
        PrivacyApps::Addition expected;
    } cases[] = {
        { "a new app is appended", QStringLiteral("org.example.Chat"),
            { { "org.example.Mail", "org.example.Chat" }, std::nullopt, true } },
        { "a duplicate is ignored without a note", QStringLiteral("org.example.Mail"), { apps, std::nullopt, false } },
        { "no identifier", std::nullopt,
            { apps, QStringLiteral("“Chat.desktop” has no application ID, so Brimcove cannot recognise it."), false } },
        { "an empty identifier", QString(),
            { apps, QStringLiteral("“Chat.desktop” has no application ID, so Brimcove cannot recognise it."), false } },
        { "this application", own, { apps, QStringLiteral("Brimcove cannot hide the desktop for itself."), false } },
    };
    // The file name is passed along because the note about a missing identifier quotes it.
    for (const auto& c : cases)
        EXPECT_EQ(PrivacyApps::add(apps, c.identifier, QStringLiteral("Chat.desktop"), own), c.expected) << c.name;

    // A list that already holds a duplicate: removing "a" has to take out both copies and leave
    // only "b", not stop at the first match.
    const QStringList older { "a", "b", "a" };
    EXPECT_EQ(PrivacyApps::removed(older, QStringLiteral("a")), QStringList { "b" });
    // Removing an unlisted identifier also leaves the existing duplicate alone.
    EXPECT_EQ(PrivacyApps::removed(older, QStringLiteral("c")), older);
    EXPECT_TRUE(PrivacyApps::isListed(older, QStringLiteral("b")));
    EXPECT_FALSE(PrivacyApps::isListed(older, QStringLiteral("B"))); // exact comparison
    EXPECT_FALSE(PrivacyApps::isListed(older, std::nullopt));
}

} // namespace

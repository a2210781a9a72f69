/*
 * Pins down how key combinations are judged, recorded and described for the seven hot key roles.
 * HotKeyRules takes a combination, the role asking for it and a lookup of the stored combinations,
 * and answers with a refusal text, a yes or no on registering, or the matching role.
 * HotKeyRecorder consults the same kind of lookup as keys come in, and carries the role being
 * recorded and a note from one key to the next. User-visible texts are compared word for word.
 */
#include "HotKeys/HotKeyRules.h"
#include "HotKeys/HotKeyRecorder.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

constexpr std::uint32_t cmd = HotKeyCombo::command;
constexpr std::uint32_t shift = HotKeyCombo::shift;
constexpr std::uint32_t opt = HotKeyCombo::option;
constexpr std::uint32_t ctrl = HotKeyCombo::control;

// The stored combinations: the defaults, H G W N E J A with Control-Command.
std::map<HotKeyRole, HotKeyCombo> defaults()
{
    // Key code 0 is the real key A, so a zero code must not be taken to mean that no key is set.
    // Each role needs an entry, because the lookup below throws on a role it cannot find.
    return { { HotKeyRole::hideIcons, { 4, ctrl | cmd } }, { HotKeyRole::raiseFolds, { 5, ctrl | cmd } },
        { HotKeyRole::hideWidgets, { 13, ctrl | cmd } }, { HotKeyRole::newFold, { 45, ctrl | cmd } },
        { HotKeyRole::expandFolds, { 14, ctrl | cmd } }, { HotKeyRole::hideFolds, { 38, ctrl | cmd } },
        { HotKeyRole::alignFolds, { 0, ctrl | cmd } } };
}

// Wraps the map in the callable that the rules and the recorder ask for. The map is captured by
// reference, so it has to outlive the result; the tests therefore keep it in a local and do not
// pass defaults() straight in.
HotKeyRules::ComboOf lookUp(const std::map<HotKeyRole, HotKeyCombo>& stored)
{
    return [&stored](HotKeyRole role) { return stored.at(role); };
}

const std::string needsCommand = "A shortcut needs Ctrl or Super, so that it never takes over ordinary typing.";

// Numbers and roles convert both ways, in the order of HotKeyRoles::all, so reordering that list
// without renumbering fails here.
TEST(HotKeyRulesTest, RolesAreNumberedOneToSeven)
{
    std::uint32_t expected = 1;
    for (const HotKeyRole role : HotKeyRoles::all) {
        EXPECT_EQ(HotKeyRoles::number(role), expected);
        EXPECT_EQ(HotKeyRoles::fromNumber(expected), role);
        ++expected;
    }
    EXPECT_EQ(HotKeyRoles::fromNumber(0), std::nullopt);
    EXPECT_EQ(HotKeyRoles::fromNumber(8), std::nullopt);
    EXPECT_EQ(HotKeyRoles::fromNumber(0xFFFFFFFFu), std::nullopt);
}

// The messages build on each other: startFailure adds advice to the registrationFailure text, and
// changeFailure adds what has become of the previous shortcut.
TEST(HotKeyRulesTest, RegistrationTextsByteForByte)
{
    const HotKeyCombo h { 4, ctrl | cmd };
    const HotKeyCombo k { 40, opt | cmd };
    EXPECT_EQ(HotKeyRules::registrationFailure(h, 10).toStdString(),
        "Ctrl+Super+H could not be registered (error 10). Another app may be using it.");
    EXPECT_EQ(HotKeyRules::registrationFailure(h, -9878).toStdString(),
        "Ctrl+Super+H could not be registered (error -9878). Another app may be using it.");
    EXPECT_EQ(HotKeyRules::startFailure(h, 10).toStdString(),
        "Ctrl+Super+H could not be registered (error 10). Another app may be using it. Record a different shortcut.");
    // The last argument is the outcome for the previous combination h: with 0 the text says that
    // Ctrl+Super+H is still the shortcut, with 10 that none is active. The error in the brackets
    // belongs to k, the combination that was asked for.
    EXPECT_EQ(HotKeyRules::changeFailure(k, 10, h, 0).toStdString(),
        "Alt+Super+K could not be registered (error 10). Another app may be using it. Ctrl+Super+H is still the "
        "shortcut.");
    EXPECT_EQ(HotKeyRules::changeFailure(k, 10, h, 10).toStdString(),
        "Alt+Super+K could not be registered (error 10). Another app may be using it. No shortcut is active; record a "
        "different one.");
}

// Checks the refusal and the decision to register side by side, as they are separate answers: a
// refused combination is not registered, but an allowed one may need no registration either, as
// when a role is given what it already has.
TEST(HotKeyRulesTest, CombinationsARoleMayNotTake)
{
    const auto stored = defaults();
    // Two comparisons are at work. A clash ignores bits outside the four modifiers, so key 38 with
    // 0x400 added still collides with hideFolds. Whether a role's own combination has changed is
    // decided on the full value, so key 4 with 0x400 added is registered for hideIcons.
    const struct {
        const char* name;
        HotKeyCombo combo;
        HotKeyRole role;
        std::optional<std::string> rejection;
        bool registers;
    } cases[] = {
        { "Option-Shift-K", { 40, opt | shift }, HotKeyRole::hideIcons, needsCommand, false },
        { "a bare key", { 40, 0 }, HotKeyRole::newFold, needsCommand, false },
        { "only an unknown bit", { 40, 0x400 }, HotKeyRole::newFold, needsCommand, false },
        { "Command alone suffices", { 40, cmd }, HotKeyRole::hideIcons, std::nullopt, true },
        { "Control alone suffices", { 40, ctrl }, HotKeyRole::hideIcons, std::nullopt, true },
        { "another role's combination", { 5, ctrl | cmd }, HotKeyRole::hideIcons,
            "Ctrl+Super+G is already the shortcut for bringing folds forward. Choose a different one.", false },
        { "the last role's combination", { 0, ctrl | cmd }, HotKeyRole::hideIcons,
            "Ctrl+Super+A is already the shortcut for aligning folds. Choose a different one.", false },
        { "clash through bits outside the four modifiers", { 38, ctrl | cmd | 0x400 }, HotKeyRole::alignFolds,
            "Ctrl+Super+J is already the shortcut for hiding or showing folds. Choose a different one.", false },
        { "the same key with other modifiers", { 5, ctrl | cmd | shift }, HotKeyRole::hideIcons, std::nullopt, true },
        { "the role's own combination: no clash, nothing to register", { 4, ctrl | cmd }, HotKeyRole::hideIcons,
            std::nullopt, false },
        { "the role's own key with an extra bit is a change", { 4, ctrl | cmd | 0x400 }, HotKeyRole::hideIcons,
            std::nullopt, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reason = HotKeyRules::rejection(c.combo, c.role, lookUp(stored));
        EXPECT_EQ(reason ? std::optional(reason->toStdString()) : std::nullopt, c.rejection);
        EXPECT_EQ(HotKeyRules::shouldRegister(c.combo, c.role, lookUp(stored)), c.registers);
    }

    // Every role's words, through a clash with it.
    const std::map<HotKeyRole, std::string> words { { HotKeyRole::hideIcons, "hiding or showing icons" },
        { HotKeyRole::raiseFolds, "bringing folds forward" }, { HotKeyRole::hideWidgets, "hiding or showing widgets" },
        { HotKeyRole::newFold, "making a new fold" }, { HotKeyRole::expandFolds, "expanding or collapsing folds" },
        { HotKeyRole::hideFolds, "hiding or showing folds" }, { HotKeyRole::alignFolds, "aligning folds" } };
    for (const auto& [role, text] : words) {
        // A role does not clash with its own combination, so another has to ask: hideIcons asks
        // for the other six, and alignFolds asks for that of hideIcons.
        const HotKeyRole asker = role == HotKeyRole::hideIcons ? HotKeyRole::alignFolds : HotKeyRole::hideIcons;
        EXPECT_EQ(HotKeyRules::rejection(stored.at(role), asker, lookUp(stored))->toStdString(),
            stored.at(role).displayString().toStdString() + " is already the shortcut for " + text
                + ". Choose a different one.");
    }
}

// Drives a fresh recorder through the keys of a case and checks, after each key, the reaction,
// whether recording goes on, and the note.
TEST(HotKeyRulesTest, TheRecorderReactsToEachKey)
{
    using Reaction = HotKeyRecorder::Reaction;
    const auto stored = defaults();
    struct Key {
        HotKeyCombo combo;
        Reaction reaction;
        std::optional<HotKeyRole> recordingAfter;
        // The note outlives cancelling and accepting: a refusal sets it and the next refusal
        // replaces it.
        std::optional<std::string> noteAfter;
    };
    const std::string clash
        = "Ctrl+Super+G is already the shortcut for bringing folds forward. Choose a different one.";
    const auto rec = HotKeyRole::hideIcons;
    const struct {
        const char* name;
        std::vector<Key> keys;
    } cases[] = {
        { "Tab and Shift-Tab pass through",
            { { { 48, 0 }, Reaction::passThrough, rec, {} }, { { 48, shift }, Reaction::passThrough, rec, {} } } },
        { "Control-Tab is recorded", { { { 48, ctrl }, Reaction::accept, {}, {} } } },
        { "Escape cancels", { { { 53, 0 }, Reaction::cancel, {}, {} } } },
        { "Escape with modifiers cancels and keeps the note",
            { { { 40, opt | shift }, Reaction::refuse, rec, needsCommand },
                { { 53, ctrl | cmd }, Reaction::cancel, {}, needsCommand } } },
        { "no Command or Control: refused, recording goes on",
            { { { 40, opt | shift }, Reaction::refuse, rec, needsCommand },
                { { 40, opt | cmd }, Reaction::accept, {}, needsCommand } } },
        { "a clash: refused, the note replaced by the next refusal",
            { { { 5, ctrl | cmd }, Reaction::refuse, rec, clash },
                { { 40, 0 }, Reaction::refuse, rec, needsCommand } } },
        { "the role's own combination ends recording", { { { 4, ctrl | cmd }, Reaction::accept, {}, {} } } },
        { "after accepting, keys pass through",
            { { { 40, cmd }, Reaction::accept, {}, {} }, { { 41, cmd }, Reaction::passThrough, {}, {} } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HotKeyRecorder recorder;
        recorder.start(rec);
        // The keys of a case share one recorder, so their order matters: in the last case key 40
        // is accepted and ends the recording, which is why key 41 then passes through.
        for (const Key& key : c.keys) {
            SCOPED_TRACE(key.combo.displayString().toStdString());
            const auto response = recorder.keyDown(key.combo, lookUp(stored));
            EXPECT_EQ(response.reaction, key.reaction);
            // By now recorder.recording is empty, so the response is where the caller learns which
            // role the combination is for. Accepting does not imply registering: the role's own
            // combination is accepted here, while shouldRegister answers false for it.
            if (key.reaction == Reaction::accept) {
                EXPECT_EQ(response.combo, key.combo);
                EXPECT_EQ(response.role, rec);
            }
            EXPECT_EQ(recorder.recording, key.recordingAfter);
            EXPECT_EQ(recorder.note ? std::optional(recorder.note->toStdString()) : std::nullopt, key.noteAfter);
        }
    }
}

TEST(HotKeyRulesTest, StartingAgainSwitchesRoleAndClearsTheNote)
{
    const auto stored = defaults();
    HotKeyRecorder recorder;
    // Nothing has been started, so even a combination that would be allowed passes through.
    EXPECT_EQ(recorder.keyDown({ 40, cmd }, lookUp(stored)).reaction, HotKeyRecorder::Reaction::passThrough);

    recorder.start(HotKeyRole::newFold);
    // A bare key is refused, which sets the note that the following steps depend on; hence the
    // ASSERT below.
    recorder.keyDown({ 40, 0 }, lookUp(stored));
    ASSERT_TRUE(recorder.note);
    recorder.stop();
    EXPECT_EQ(recorder.recording, std::nullopt);
    EXPECT_TRUE(recorder.note); // stopping keeps the note

    recorder.start(HotKeyRole::raiseFolds);
    EXPECT_EQ(recorder.note, std::nullopt);
    // G is raiseFolds' own combination now: no clash with itself.
    const auto response = recorder.keyDown({ 5, ctrl | cmd }, lookUp(stored));
    EXPECT_EQ(response.reaction, HotKeyRecorder::Reaction::accept);
    EXPECT_EQ(response.role, HotKeyRole::raiseFolds);
}

// The reverse lookup, from a pressed combination to its role, with an empty result when nothing
// matches. 0x10000 is ignored and the match stands, whereas 0x200 is one of the four modifiers and
// spoils it.
TEST(HotKeyRulesTest, ATypedCombinationIsTheRoleWhoseKeysAndModifiersItHas)
{
    const auto stored = defaults();
    const struct {
        HotKeyCombo typed;
        std::optional<HotKeyRole> role;
    } cases[] = {
        { { 4, ctrl | cmd }, HotKeyRole::hideIcons },
        { { 0, ctrl | cmd | 0x10000 }, HotKeyRole::alignFolds }, // bits beyond the four modifiers do not count
        { { 4, ctrl }, std::nullopt },
        { { 4, ctrl | cmd | 0x200 }, std::nullopt },
        { { 40, ctrl | cmd }, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyRules::roleOf(c.typed, lookUp(stored)), c.role) << c.typed.keyCode << " " << c.typed.modifiers;
}

} // namespace

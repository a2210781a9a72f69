/*
 * Checks the edits made to a TidyRules list and the rows computed from it. TidyEdits changes the
 * rules in place, finding a rule by id for editing and removal but by position for moving, while
 * TidyRows::of only reads the rules and derives placeholders, move flags, categories and the day
 * choice. The last test compares the fixed captions word for word.
 */
#include "Settings/TidyRows.h"

#include <gtest/gtest.h>

namespace
{

// Every call makes a new id, so two rules with the same value are still different to an edit that
// searches by id. A test that needs the id has to read it back from the rule.
CustomRule rule(const QString& value, CustomRule::Condition condition = CustomRule::Condition::nameContains)
{
    return { QUuid::createUuid(), true, condition, value, QStringLiteral("Fold") };
}

// Reduces the rules to their values, so that order and presence can be compared without the random
// ids.
QStringList values(const TidyRules& rules)
{
    QStringList list;
    for (const CustomRule& r : rules.custom)
        list.append(r.value);
    return list;
}

} // namespace

TEST(TidyRowsTest, EditsFindTheirRuleByIdAndLeaveTheListAloneOtherwise)
{
    TidyRules rules;
    rules.custom = { rule("a"), rule("b"), rule("c") };
    // A copy and not a reference into the list, because the id is still used for the search while
    // the rule it came from is being removed.
    const QUuid b = rules.custom[1].id;

    TidyEdits::editRule(rules, b, [](CustomRule& r) { r.value = QStringLiteral("B"); });
    EXPECT_EQ(values(rules), (QStringList { "a", "B", "c" }));
    // Kept whole, so the next check covers every field that TidyRules compares and not just the
    // values. It is also the starting point of each move below.
    const TidyRules before = rules;
    TidyEdits::editRule(rules, QUuid::createUuid(), [](CustomRule& r) { r.value = QStringLiteral("lost"); });
    EXPECT_EQ(rules, before) << "an edit for a removed rule changes nothing";

    // A move is a swap with the neighbour that step points to, and it happens only if both places
    // exist. From 2 by -1, c and B change places and give a, c, B. From 0 by -1 or from 2 by 1 the
    // target is outside the list, and position 5 is itself past the end of three rules, so nothing
    // changes.
    const struct {
        int position;
        int step;
        QStringList after;
    } moves[] = {
        { 0, -1, { "a", "B", "c" } },
        { 2, 1, { "a", "B", "c" } },
        { 0, 1, { "B", "a", "c" } },
        { 2, -1, { "a", "c", "B" } },
        { 5, -1, { "a", "B", "c" } },
    };
    for (const auto& move : moves) {
        // Each move starts from its own copy, so the results do not build on one another.
        TidyRules moved = before;
        TidyEdits::moveRule(moved, move.position, move.step);
        EXPECT_EQ(values(moved), move.after) << move.position << move.step;
    }

    // Every rule with the id goes (an older file may hold one twice); the others keep their order.
    rules.custom.append(rules.custom[1]);
    rules.custom.append(rule("d"));
    // The list is now a, B, c, B, d, and both B share one id. Removing only the first match would
    // leave a, c, B, d.
    TidyEdits::removeRule(rules, b);
    EXPECT_EQ(values(rules), (QStringList { "a", "c", "d" }));
}

TEST(TidyRowsTest, NewRulesAreACustomOneSwitchedOnOrScreenshotsSwitchedOff)
{
    const CustomRule custom = TidyEdits::customRule();
    EXPECT_FALSE(custom.id.isNull());
    EXPECT_TRUE(custom.enabled);
    EXPECT_EQ(custom.condition, CustomRule::Condition::nameContains);
    EXPECT_TRUE(custom.value.isEmpty());
    EXPECT_TRUE(custom.fold.isEmpty());

    const CustomRule first = TidyEdits::screenshotsRule(QStringLiteral("Shot"));
    const CustomRule second = TidyEdits::screenshotsRule(QStringLiteral("Shot"));
    // The id is random, so the expected rule borrows it from the result; the line after checks
    // that a second call does not reuse it.
    EXPECT_EQ(first, (CustomRule { first.id, false, CustomRule::Condition::nameBegins, "Shot", "Screenshots" }));
    EXPECT_NE(first.id, second.id);
}

TEST(TidyRowsTest, RowsShowTheirPlaceholderAndWhereTheyMayMove)
{
    TidyRules rules;
    rules.custom = { rule("a"), rule("b", CustomRule::Condition::hasTag), rule("c") };
    const TidyRows rows = TidyRows::of(rules, false, std::nullopt);
    // An ASSERT, because the loop below indexes three rows and must not run on a shorter list.
    ASSERT_EQ(rows.rules.size(), 3);
    // Of three rows the first can only go down, the last only up and the middle one both ways. The
    // placeholder follows the condition: hasTag asks for a Tag, nameContains for Text.
    const struct {
        int position;
        QString placeholder;
        bool up;
        bool down;
    } expected[] = { { 0, "Text", false, true }, { 1, "Tag", true, true }, { 2, "Text", true, false } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.rules[i].position, expected[i].position);
        EXPECT_EQ(rows.rules[i].valuePlaceholder, expected[i].placeholder);
        EXPECT_EQ(rows.rules[i].canMoveUp, expected[i].up);
        EXPECT_EQ(rows.rules[i].canMoveDown, expected[i].down);
    }
    // A single rule is first and last at once, so both directions are closed.
    const RuleRow alone = RuleRow::of(rule("x"), 0, 1);
    EXPECT_FALSE(alone.canMoveUp);
    EXPECT_FALSE(alone.canMoveDown);
}

TEST(TidyRowsTest, CategoriesInGridOrderAndADayCountOutsideTheChoicesShowsNone)
{
    TidyRules rules;
    rules.enabled = { FileCategory::audio, FileCategory::code };
    const TidyRows rows = TidyRows::of(rules, true, QStringLiteral("Problems while tidying automatically:\nx: y"));
    // All six categories are listed whether enabled or not, in a fixed order that does not depend
    // on the set; the flag alone tells which are on.
    EXPECT_EQ(rows.categories,
        (QList<std::pair<FileCategory, bool>> { { FileCategory::images, false }, { FileCategory::documents, false },
            { FileCategory::audio, true }, { FileCategory::video, false }, { FileCategory::archives, false },
            { FileCategory::code, true } }));
    EXPECT_TRUE(rows.continuous);
    EXPECT_EQ(rows.note, "Problems while tidying automatically:\nx: y");

    EXPECT_EQ(TidyRows::dayTitles(),
        (QStringList { "7 days", "14 days", "30 days", "60 days", "90 days", "180 days", "365 days" }));
    // The choice is an index into dayTitles: 7 days is 0, 30 is 2 and 365 is 6. A count without a
    // title, such as 45 or 0, gives no choice and is not rounded to a near one.
    for (const auto& [days, choice] : { std::pair { 7, std::optional(0) }, { 30, std::optional(2) },
             { 365, std::optional(6) }, { 45, std::optional<int>() }, { 0, std::optional<int>() } }) {
        rules.sweep.days = days;
        EXPECT_EQ(TidyRows::of(rules, false, std::nullopt).dayChoice, choice) << days;
    }
}

TEST(TidyRowsTest, CaptionsNameTheTidyThatExists)
{
    EXPECT_EQ(TidyRows::automaticCaption(),
        "Files added to the Desktop after you turn this on move into their fold once they have been unchanged for 10 "
        "seconds. Files already there stay until you choose Tidy Desktop…. Undo Last Move turns this off.");
    EXPECT_EQ(
        TidyRows::sweepCaption(), "Automatic tidying moves them at most once a day; Tidy Desktop… shows them first.");
    EXPECT_EQ(TidyRows::footer(),
        "Rules are checked from the top, then old files, then the types; the first match decides the fold. Nothing "
        "moves until you choose Tidy Desktop… or turn on automatic tidying, and Tidy Desktop… always shows what will "
        "move first.");
}

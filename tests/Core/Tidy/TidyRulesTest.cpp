/*
 * Checks the rule types as plain values: when a custom rule or an age sweep applies to a file, and
 * how a whole rule set is written to and read from JSON. Names, tags, dates and mostly the
 * screenshot prefix are passed in, so no file is needed. The JSON tests cover three paths: a round
 * trip of the standard rules, defaults for absent parts, and the refusal of the whole set when one
 * part is malformed. The last test covers the check for a set that has nothing switched on.
 */
#include "Tidy/TidyRules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace
{

using Condition = CustomRule::Condition;

// The fold is the same throughout, since matching looks at the name and the tags.
CustomRule rule(Condition condition, const QString& value, bool enabled = true)
{
    return { QUuid::createUuid(), enabled, condition, value, QStringLiteral("Fold") };
}

TEST(CustomRuleTest, MatchesByCondition)
{
    // The accent is a separate combining character here, while the rule below uses the single
    // character U+00E9. They look the same but differ in code points, so matching has to normalise
    // them.
    const QString decomposed = QStringLiteral("cafe\u0301.txt");
    // Spaces, tabs and no-break spaces around a value are trimmed, but a line break is not. An
    // extension value loses one leading dot: `.PDF` becomes `PDF` and matches, `..pdf` becomes
    // `.pdf` and does not. The extension of `archive.tar.gz` is just `gz`, so `tar.gz` finds
    // nothing. A value that comes out empty matches no file, not even `a   b` for three spaces or
    // `noext` for a lone dot.
    const struct {
        CustomRule rule;
        QString name;
        QStringList tags;
        bool matches;
    } cases[] = {
        { rule(Condition::nameContains, QStringLiteral("  Invoice ")), QStringLiteral("2024 INVOICE.pdf"), {}, true },
        { rule(Condition::nameContains, QStringLiteral("\tInvoice\u00A0")), QStringLiteral("invoice"), {}, true },
        { rule(Condition::nameContains, QStringLiteral("Invoice\n")), QStringLiteral("invoice.pdf"), {}, false },
        { rule(Condition::extensionIs, QStringLiteral(".PDF")), QStringLiteral("report.pdf"), {}, true },
        { rule(Condition::extensionIs, QStringLiteral("pdf")), QStringLiteral("report.pdf"), {}, true },
        { rule(Condition::extensionIs, QStringLiteral("..pdf")), QStringLiteral("report.pdf"), {}, false },
        { rule(Condition::extensionIs, QStringLiteral("tar.gz")), QStringLiteral("archive.tar.gz"), {}, false },
        { rule(Condition::extensionIs, QStringLiteral(".")), QStringLiteral("noext"), {}, false },
        { rule(Condition::nameIs, QStringLiteral("report")), QStringLiteral("report.pdf"), {}, false },
        { rule(Condition::nameIs, QStringLiteral("REPORT.pdf")), QStringLiteral("report.PDF"), {}, true },
        { rule(Condition::nameIs, QStringLiteral("caf\u00E9.txt")), decomposed, {}, true },
        { rule(Condition::nameBegins, QStringLiteral("Screenshot")), QStringLiteral("screenshot 2024.png"), {}, true },
        { rule(Condition::nameBegins, QStringLiteral("shot")), QStringLiteral("screenshot.png"), {}, false },
        { rule(Condition::hasTag, QStringLiteral("work")), QStringLiteral("a.txt"), { "Home", "WORK" }, true },
        { rule(Condition::hasTag, QStringLiteral("work")), QStringLiteral("work.txt"), { "Home" }, false },
        { rule(Condition::nameContains, QStringLiteral("a"), false), QStringLiteral("a.txt"), {}, false },
        { rule(Condition::nameContains, QStringLiteral("   ")), QStringLiteral("a   b"), {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule.matches(c.name, c.tags), c.matches)
            << CustomRule::rawValue(c.rule.condition).toStdString() << " '" << c.rule.value.toStdString() << "' on "
            << c.name.toStdString();
}

TEST(CustomRuleTest, ScreenshotPrefixFallsBackWhenMissingOrBlank)
{
    // An absent, empty or blank setting gives the built-in prefix; another one is trimmed before
    // use.
    const struct {
        std::optional<QString> stored;
        const char* prefix;
    } cases[] = {
        { std::nullopt, "Screenshot" },
        { QString(), "Screenshot" },
        { QStringLiteral(" \t "), "Screenshot" },
        { QStringLiteral("  Capture "), "Capture" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomRule::systemScreenshotPrefix([&] { return c.stored; }).toStdString(), c.prefix);
    // An empty function stands for having no source for the setting, and must lead to the fallback
    // rather than be called.
    EXPECT_EQ(CustomRule::systemScreenshotPrefix({}), QStringLiteral("Screenshot"));
}

TEST(AgeSweepTest, AppliesFromTheLatestTouch)
{
    // A fixed moment, so the bounds can be hit to the second whenever the test runs.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const QDateTime thirtyDaysAgo = now.addSecs(-30 * 86400);
    const AgeSweep on { true, 30, QStringLiteral("Archive"), QStringLiteral(" keep ") };
    // The variants copy `on` and change one field, so a different result can be put down to that
    // field.
    AgeSweep zeroDays = on;
    zeroDays.days = 0;
    AgeSweep noKeepTag = on;
    noKeepTag.keepTag = QStringLiteral("  ");
    // The newest known date decides. In the third case the file has one date 35 days back and
    // another 10 s back, so it counts as 10 s old and stays. Unknown dates are skipped, and with
    // none known the sweep does not apply. A blank keep tag exempts nothing, not even a file that
    // carries an empty tag.
    const struct {
        const char* label;
        AgeSweep sweep;
        QStringList tags;
        QList<std::optional<QDateTime>> dates;
        bool applies;
    } cases[] = {
        { "exactly the bound", on, {}, { thirtyDaysAgo, std::nullopt, std::nullopt }, true },
        { "one second short", on, {}, { thirtyDaysAgo.addSecs(1) }, false },
        { "latest date decides", on, {}, { thirtyDaysAgo.addDays(-5), now.addSecs(-10), std::nullopt }, false },
        { "no date known", on, {}, { std::nullopt, std::nullopt, std::nullopt }, false },
        { "keep tag exempts", on, { "Other", "KEEP" }, { thirtyDaysAgo }, false },
        { "empty keep tag exempts nothing", noKeepTag, { "" }, { thirtyDaysAgo }, true },
        { "zero days never applies", zeroDays, {}, { thirtyDaysAgo }, false },
        { "switched off", AgeSweep {}, {}, { thirtyDaysAgo.addDays(-100) }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sweep.applies(c.tags, c.dates, now), c.applies) << c.label;
}

TEST(TidyRulesTest, StandardRulesAndTheirRoundTrip)
{
    // The prefix is supplied by the test, so the expected rule value does not depend on the
    // system's own setting.
    const TidyRules standard = TidyRules::standard([] { return std::optional<QString>(QStringLiteral("Shot")); });
    EXPECT_EQ(standard.enabled.size(), 6);
    ASSERT_EQ(standard.custom.size(), 1);
    // The ID is random, so it is taken from the result itself; the comparison is about the other
    // fields. The two checks that follow cover the ID: it is not null, and two calls give
    // different ones.
    EXPECT_EQ(standard.custom[0],
        (CustomRule { standard.custom[0].id, false, Condition::nameBegins, "Shot", QStringLiteral("Screenshots") }));
    EXPECT_FALSE(standard.custom[0].id.isNull());
    EXPECT_NE(TidyRules::standard().custom[0].id, TidyRules::standard().custom[0].id);
    EXPECT_EQ(standard.sweep, (AgeSweep { false, 30, "Archive", "Keep" }));
    // The custom rule and the sweep are both off, so the six enabled categories alone make this
    // false.
    EXPECT_FALSE(standard.movesNothing());

    // `ordered_json` keeps keys in the order they were inserted, which lets the dumps be compared
    // as text and the key order be checked.
    const nlohmann::ordered_json json = standard.toJson();
    EXPECT_EQ(json["enabled"].dump(), R"(["images","documents","audio","video","archives","code"])");
    std::vector<std::string> keys;
    for (const auto& item : json["custom"][0].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string> { "id", "enabled", "condition", "value", "fold" }));
    EXPECT_EQ(json["sweep"].dump(), R"({"enabled":false,"days":30,"fold":"Archive","keepTag":"Keep"})");
    // Goes through text and back, so the rule's ID has to survive being written as a string for
    // the sets to compare equal.
    EXPECT_EQ(TidyRules::fromJson(nlohmann::ordered_json::parse(json.dump())), standard);
}

TEST(TidyRulesTest, MinimalJsonTakesTheDefaults)
{
    // An absent key and an explicit null must mean the same. `custom` then brings in the standard
    // screenshot rule, switched off, while an empty `enabled` list stays empty and is not filled
    // with the standard categories.
    for (const char* text : { R"({"enabled": []})", R"({"enabled": [], "custom": null, "sweep": null})" }) {
        const auto rules = TidyRules::fromJson(nlohmann::ordered_json::parse(text));
        // Asserted, because the optional is dereferenced right after.
        ASSERT_TRUE(rules) << text;
        EXPECT_TRUE(rules->enabled.isEmpty());
        ASSERT_EQ(rules->custom.size(), 1);
        EXPECT_FALSE(rules->custom[0].enabled);
        EXPECT_EQ(rules->custom[0].condition, Condition::nameBegins);
        EXPECT_EQ(rules->custom[0].value, QStringLiteral("Screenshot"));
        EXPECT_EQ(rules->custom[0].fold, QStringLiteral("Screenshots"));
        EXPECT_EQ(rules->sweep, AgeSweep {});
        EXPECT_TRUE(rules->movesNothing());
    }
}

TEST(TidyRulesTest, InvalidJsonDoesNotDecode)
{
    const char* id = R"("id":"0F8A51D2-3C1B-4E8F-9A2B-6C7D8E9F0A1B")";
    // Stops inside the first rule, just after its ID. Text appended to it has to begin with a
    // comma and close the rule, the list and the outer object.
    const std::string rulePrefix = std::string(R"({"enabled":["code"],"custom":[{)") + id;
    // Each text is well-formed JSON that is wrong in one respect, such as an absent `enabled`, an
    // unknown category or condition, a rule without ID or value, or a wrong type. Nothing is
    // converted: 1 is not accepted for true, nor "30" or 30.5 for a whole number of days.
    // 99999999999 is above 2,147,483,647, the largest 32-bit signed integer.
    const std::string bad[] = {
        R"({})",
        R"({"custom":[]})",
        R"({"enabled":["images","music"]})",
        R"({"enabled":"images"})",
        R"({"enabled":[],"custom":[{"enabled":true,"condition":"nameIs","value":"a","fold":"b"}]})",
        rulePrefix + R"(,"enabled":true,"condition":"nameEndsWith","value":"a","fold":"b"}]})",
        rulePrefix + R"(,"enabled":1,"condition":"nameIs","value":"a","fold":"b"}]})",
        rulePrefix + R"(,"enabled":true,"condition":"nameIs","fold":"b"}]})",
        R"({"enabled":[],"custom":[{"id":"not-a-uuid","enabled":true,"condition":"nameIs","value":"a","fold":"b"}]})",
        R"({"enabled":[],"sweep":{"enabled":true,"days":"30","fold":"A","keepTag":"K"}})",
        R"({"enabled":[],"sweep":{"enabled":true,"days":30.5,"fold":"A","keepTag":"K"}})",
        R"({"enabled":[],"sweep":{"enabled":true,"days":30,"fold":"A"}})",
        R"({"enabled":[],"sweep":{"enabled":true,"days":99999999999,"fold":"A","keepTag":"K"}})",
    };
    // `parse` throws on malformed text, so the nullopt has to come from `fromJson`. One bad part
    // rejects the whole set instead of being dropped.
    for (const std::string& text : bad)
        EXPECT_EQ(TidyRules::fromJson(nlohmann::ordered_json::parse(text)), std::nullopt) << text;

    // The counterpart to the list above, using the same prefix, which shows that the prefix is not
    // what makes those texts fail. The value keeps its spaces, as trimming belongs to matching,
    // and an empty keep tag is accepted although an absent one is not.
    const auto good = TidyRules::fromJson(
        nlohmann::ordered_json::parse(rulePrefix + R"(,"enabled":true,"condition":"hasTag","value":" a ","fold":"b"}],)"
            + R"("sweep":{"enabled":true,"days":400,"fold":"Old","keepTag":""}})"));
    ASSERT_TRUE(good);
    // Written in lower case here and upper case in the JSON; the ID is compared by value, so the
    // case of its digits does not matter.
    EXPECT_EQ(good->custom[0].id, QUuid::fromString(QStringLiteral("0f8a51d2-3c1b-4e8f-9a2b-6c7d8e9f0a1b")));
    EXPECT_EQ(good->custom[0].value, QStringLiteral(" a "));
    EXPECT_EQ(good->sweep, (AgeSweep { true, 400, "Old", "" }));
}

TEST(TidyRulesTest, MovesNothingOnlyWithoutAnyEnabledPart)
{
    TidyRules rules { {}, { rule(Condition::nameIs, QStringLiteral("a"), false) }, AgeSweep {} };
    EXPECT_TRUE(rules.movesNothing());
    // A blank value can never match a file, yet the rule counts because it is enabled. The check
    // looks at the switches and does not judge whether a rule could match.
    rules.custom.append(rule(Condition::nameIs, QStringLiteral("  ")));
    EXPECT_FALSE(rules.movesNothing());
    // The parts are switched on one at a time and undone in between, so each is shown to be enough
    // by itself.
    rules.custom.removeLast();
    rules.sweep.enabled = true;
    EXPECT_FALSE(rules.movesNothing());
    rules.sweep.enabled = false;
    rules.enabled.insert(FileCategory::code);
    EXPECT_FALSE(rules.movesNothing());
}

} // namespace

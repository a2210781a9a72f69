/*
 * Checks how a typed name is cleaned, compared for clashes, numbered and sorted. Cleaning may
 * leave nothing, which is std::nullopt and not an empty string. Clashes ignore case and Unicode
 * composition, while canonical equality ignores composition alone. The two ordering tests change
 * the process-wide default locale and put it back at their end, so that other tests are not
 * affected.
 */
#include "Folds/NameRules.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace
{

TEST(NameRulesTest, Sanitiser)
{
    // Blanks and dots go from the front, but only blanks go from the end, so "a.b." stays whole.
    // Slash and colon turn into hyphens, while control and zero-width characters vanish even
    // inside a word.
    const struct {
        QString typed;
        std::optional<QString> result;
    } cases[] = {
        { QStringLiteral(" ..My/Fold:\t"), QStringLiteral("My-Fold-") },
        { QStringLiteral("..."), std::nullopt },
        { QStringLiteral(" \n\u3000"), std::nullopt },
        { QString(), std::nullopt },
        { QStringLiteral("a.b."), QStringLiteral("a.b.") },
        { QStringLiteral("Re\u200Bport\u0007"), QStringLiteral("Report") },
        { QStringLiteral("\u00A0. Notes \u2028"), QStringLiteral("Notes") },
        { QStringLiteral("😀 Fun"), QStringLiteral("😀 Fun") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameRules::sanitised(c.typed), c.result) << c.typed.toStdString();
}

TEST(NameRulesTest, ClashFormAndCanonicalEquality)
{
    const QString composed = QStringLiteral("Caf\u00E9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(NameRules::clashForm(composed), NameRules::clashForm(decomposed));
    EXPECT_EQ(NameRules::clashForm(QStringLiteral("WORK")), QStringLiteral("work"));
    EXPECT_TRUE(NameRules::canonicallyEqual(composed, decomposed));
    EXPECT_FALSE(NameRules::canonicallyEqual(QStringLiteral("Work"), QStringLiteral("work")));
}

TEST(NameRulesTest, ClashFormOfAsciiFollowsTheUnicodeRules)
{
    QString everyAscii;
    for (char16_t c = 1; c < 0x80; ++c)
        everyAscii.append(QChar(c));
    // The expected value is computed with Qt's full normalising and lower-casing, so any shortcut
    // for plain ASCII must give the same result. The Kelvin sign normalises to K and then lowers
    // to k.
    const QString cases[] = { everyAscii, QStringLiteral("File 12.PNG"), QStringLiteral("already lower"),
        QStringLiteral(""), QStringLiteral("MIXED Caf\u00C9"), QStringLiteral("Kelvin \u212A") };
    for (const QString& name : cases)
        EXPECT_EQ(NameRules::clashForm(name), name.normalized(QString::NormalizationForm_C).toLower())
            << name.toStdString();
}

TEST(NameRulesTest, Candidates)
{
    EXPECT_EQ(NameRules::candidate(QStringLiteral("Fold"), 1), QStringLiteral("Fold"));
    EXPECT_EQ(NameRules::candidate(QStringLiteral("Fold"), 2), QStringLiteral("Fold 2"));
    EXPECT_EQ(NameRules::candidate(QStringLiteral("Report.pdf"), 3), QStringLiteral("Report.pdf 3"));
    // With the last argument true the number goes before the extension. A leading dot, or a final
    // dot with nothing after it, starts no extension.
    EXPECT_EQ(NameRules::candidate(QStringLiteral("Report.pdf"), 3, true), QStringLiteral("Report 3.pdf"));
    EXPECT_EQ(NameRules::candidate(QStringLiteral("README"), 2, true), QStringLiteral("README 2"));
    EXPECT_EQ(NameRules::candidate(QStringLiteral(".profile"), 2, true), QStringLiteral(".profile 2"));
    EXPECT_EQ(NameRules::candidate(QStringLiteral("a."), 2, true), QStringLiteral("a. 2"));
}

TEST(NameRulesTest, NameOrderIsNumericAndCaseInsensitiveAlsoUnderTheCLocale)
{
    // A default-constructed QLocale takes the current default, so this keeps the value to restore.
    const QLocale previous;
    for (const QLocale& locale : { QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c() }) {
        QLocale::setDefault(locale);
        QStringList names = { QStringLiteral("File 10"), QStringLiteral("File 2"), QStringLiteral("file 3") };
        NameRules::sortInNameOrder(names);
        EXPECT_EQ(
            names, (QStringList { QStringLiteral("File 2"), QStringLiteral("file 3"), QStringLiteral("File 10") }));
    }
    QLocale::setDefault(previous);
}

} // namespace

// Keys are remembered per name, but a change of locale must change the order with it: Swedish
// puts "ö" after "z", German sorts it with "o".
TEST(NameRulesTest, NameOrderFollowsTheLocaleAfterItChanges)
{
    const QLocale previous;
    const QString umlaut = QStringLiteral("\u00F6l");
    const QString zed = QStringLiteral("zebra");
    // German comes back after Swedish to show that sort keys made under either locale are not used
    // under the other.
    const struct {
        QLocale locale;
        QStringList expected;
    } cases[] = {
        { QLocale(QLocale::German, QLocale::Germany), { umlaut, zed } },
        { QLocale(QLocale::Swedish, QLocale::Sweden), { zed, umlaut } },
        { QLocale(QLocale::German, QLocale::Germany), { umlaut, zed } },
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        QStringList names = { zed, umlaut };
        NameRules::sortInNameOrder(names);
        EXPECT_EQ(names, c.expected) << c.locale.name().toStdString();
    }
    QLocale::setDefault(previous);
}

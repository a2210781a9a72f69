/*
 * Checks how the items of a fold are filtered by a search text and put in order by name, kind or
 * date. Small helpers build items with only the details a case needs and reduce a result to its
 * names, so most expectations read as lists of names. Filtering and sorting happen in the same
 * arrange call, so the search cases use input that is already in name order. The last test
 * compares whole items, because there the names are too alike to tell the order.
 */
#include "Core/FoldListing.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace
{

// The URL is made from folder and name, so items with equal names stay distinct when their folders
// differ.
FoldItem item(const QString& name, const QString& kind = {}, std::optional<QDateTime> modified = std::nullopt,
    const QString& folder = QStringLiteral("/f"))
{
    return { QUrl::fromLocalFile(folder + QLatin1Char('/') + name), name, kind, modified };
}

QDateTime day(int d)
{
    // A fixed time in UTC keeps the order of dates independent of the machine's time zone.
    return QDateTime(QDate(2024, 5, d), QTime(12, 0), QTimeZone::utc());
}

QStringList names(const QList<FoldItem>& items)
{
    QStringList result;
    for (const FoldItem& i : items)
        result.append(i.name);
    return result;
}

TEST(FoldListingTest, SearchMatchesTheWholeNameIgnoringCaseAndAccents)
{
    // Given in Finder order, so the sort keeps it.
    const QString bar = QStringLiteral("Cafe\u0301 Bar.txt");
    // This é is one precomposed character, while the name above uses e plus a combining accent; a
    // search has to find both forms.
    const QString menu = QStringLiteral("Caf\u00E9 Menu.pdf");
    const QString upper = QStringLiteral("CAFE.txt");
    const QString notes = QStringLiteral("Notes");
    const QString report = QStringLiteral("Report.pdf");
    const QList<FoldItem> items = { item(bar), item(menu), item(upper), item(notes), item(report) };
    // Only outer whitespace is dropped from the search, so a blank one finds everything. The inner
    // space in "e m" counts and matches across the two words of "Café Menu.pdf".
    const struct {
        QString search;
        QStringList found;
    } cases[] = {
        { QString(), names(items) },
        { QStringLiteral(" \t\n "), names(items) },
        { QStringLiteral("cafe"), { bar, menu, upper } },
        { QStringLiteral("  CAF\u00C9\n"), { bar, menu, upper } },
        { QStringLiteral("pdf"), { menu, report } },
        { QStringLiteral("e m"), { menu } },
        { QStringLiteral("zebra"), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(FoldListing::arrange(items, FoldSort::name, c.search)), c.found) << c.search.toStdString();
    EXPECT_TRUE(FoldListing::arrange({}, FoldSort::name, QStringLiteral("a")).isEmpty());
}

TEST(FoldListingTest, SortsByNameKindOrDate)
{
    const QList<FoldItem> items = {
        item(QStringLiteral("Item 10"), QStringLiteral("Text"), day(3)),
        item(QStringLiteral("Banana"), QStringLiteral("Image"), std::nullopt),
        item(QStringLiteral("Item 2"), QStringLiteral("text"), day(1)),
        item(QStringLiteral("apple"), QStringLiteral("Text"), day(3)),
        item(QStringLiteral("cherry"), QString(), std::nullopt),
        item(QStringLiteral("date"), QStringLiteral("Folder"), day(5)),
    };
    // Digits compare by value, so Item 2 precedes Item 10. By kind, the empty kind comes first,
    // and "Text" and "text" tie, which leaves apple, Item 2, Item 10 in name order. By date the
    // newest comes first: day 5, then the two items of day 3 by name, then day 1, with undated
    // items last by name.
    const struct {
        FoldSort sort;
        QStringList order;
    } cases[] = {
        { FoldSort::name,
            { QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("cherry"), QStringLiteral("date"),
                QStringLiteral("Item 2"), QStringLiteral("Item 10") } },
        { FoldSort::kind,
            { QStringLiteral("cherry"), QStringLiteral("date"), QStringLiteral("Banana"), QStringLiteral("apple"),
                QStringLiteral("Item 2"), QStringLiteral("Item 10") } },
        { FoldSort::dateModified,
            { QStringLiteral("date"), QStringLiteral("apple"), QStringLiteral("Item 10"), QStringLiteral("Item 2"),
                QStringLiteral("Banana"), QStringLiteral("cherry") } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(FoldListing::arrange(items, c.sort, QString())), c.order) << rawValue(c.sort);
}

TEST(FoldListingTest, NamesThatCompareTheSameKeepTheirGivenOrder)
{
    // All three tie in name, kind and date; only the folder differs, which makes their order
    // visible when whole items are compared.
    const FoldItem first = item(QStringLiteral("report"), {}, day(2), QStringLiteral("/a"));
    const FoldItem second = item(QStringLiteral("Report"), {}, day(2), QStringLiteral("/b"));
    const FoldItem third = item(QStringLiteral("report"), {}, day(2), QStringLiteral("/c"));
    for (const FoldSort sort : { FoldSort::name, FoldSort::kind, FoldSort::dateModified }) {
        EXPECT_EQ(FoldListing::arrange({ first, second, third }, sort, QString()),
            (QList<FoldItem> { first, second, third }));
        // The reversed input has to come back reversed, which rules out a hidden tie-break by
        // letter case or folder.
        EXPECT_EQ(FoldListing::arrange({ third, second, first }, sort, QString()),
            (QList<FoldItem> { third, second, first }));
    }
}

} // namespace

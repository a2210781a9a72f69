/*
 * Checks how the items of a fold are searched and sorted for display. Small tables pin what the
 * search matches and how ties are broken, and longer lists reach the paths where sort keys are
 * computed in parts or reused. The calls share remembered keys, so the later tests arrange one
 * list after another and make sure that old keys do not decide the order of new items.
 */
#include "Folds/FoldListing.h"

#include <QTimeZone>

#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

namespace
{

// The folder only goes into the URL. That lets a test make items with equal names which still
// compare as different.
FoldItem item(const QString& name, const QString& kind = {}, std::optional<QDateTime> modified = std::nullopt,
    const QString& folder = QStringLiteral("/f"))
{
    return { QUrl::fromLocalFile(folder + QLatin1Char('/') + name), name, kind, modified };
}

QDateTime day(int d)
{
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
    // Given in name order, so the sort keeps it.
    const QString bar = QStringLiteral("Cafe\u0301 Bar.txt");
    // Spelt with a single composed letter, while the name above uses a plain e and a combining
    // accent; the search has to find both.
    const QString menu = QStringLiteral("Caf\u00E9 Menu.pdf");
    const QString upper = QStringLiteral("CAFE.txt");
    const QString notes = QStringLiteral("Notes");
    const QString report = QStringLiteral("Report.pdf");
    const QList<FoldItem> items = { item(bar), item(menu), item(upper), item(notes), item(report) };
    // Blanks around the search are dropped, so a search of blanks alone keeps the whole list, but
    // a blank inside it counts: "e m" is found only where Café meets Menu.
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
    // Kinds compare without regard to case, so Text and text form one group, and the empty kind
    // comes first. Dates run from newest to oldest, with undated items last. Ties fall back to the
    // name, where numbers count by value: apple and Item 10 share day 3 and come in name order,
    // and Item 2 precedes Item 10.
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
    // Names differing only in case are equal to the sort, and kind and date are equal too, so only
    // the given order is left. Trying it in both directions rules out a hidden tie-break by URL.
    const FoldItem first = item(QStringLiteral("report"), {}, day(2), QStringLiteral("/a"));
    const FoldItem second = item(QStringLiteral("Report"), {}, day(2), QStringLiteral("/b"));
    const FoldItem third = item(QStringLiteral("report"), {}, day(2), QStringLiteral("/c"));
    for (const FoldSort sort : { FoldSort::name, FoldSort::kind, FoldSort::dateModified }) {
        EXPECT_EQ(FoldListing::arrange({ first, second, third }, sort, QString()),
            (QList<FoldItem> { first, second, third }));
        EXPECT_EQ(FoldListing::arrange({ third, second, first }, sort, QString()),
            (QList<FoldItem> { third, second, first }));
    }
}

TEST(FoldListingTest, LongListsSortLikeShortOnes)
{
    // Long enough for the keys to be computed in several parts; every name occurs three times.
    QList<FoldItem> items;
    QList<int> numbers;
    for (int i = 0; i < 3000; ++i) {
        // 7919 and 1000 have no common factor, so each run of 1000 steps gives the numbers 0 to
        // 999 once in mixed order. The index as folder keeps the three items of one name apart.
        numbers.append((i * 7919) % 1000);
        items.append(item(QStringLiteral("Item %1").arg(numbers.back()), {}, std::nullopt, QString::number(i)));
    }
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // The expected order is built separately: a stable sort of the indices by number, which leaves
    // equal names in the order they were added.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return numbers[a] < numbers[b]; });
    QList<FoldItem> expected;
    for (int i : order)
        expected.append(items[i]);
    EXPECT_EQ(FoldListing::arrange(items, FoldSort::name, QString()), expected);
}

TEST(FoldListingTest, KeysRememberedFromEarlierListsSortWithNewOnes)
{
    // Every other name was arranged before; the new ones are many enough to be computed in parts.
    const auto listOf = [](int count, int step) {
        // Counts down from count - 1, so a step of 2 from 6000 gives the odd numbers only, and a
        // step of 1 adds the even ones. The lists start in reverse, so the order found below must
        // come from sorting.
        QList<FoldItem> items;
        for (int i = count - 1; i >= 0; i -= step)
            items.append(item(QStringLiteral("Item %1").arg(i)));
        return items;
    };
    FoldListing::arrange(listOf(6000, 2), FoldSort::name, QString());
    // All kinds are empty, so sorting by kind falls through to the names and item i must end up at
    // position i.
    const QList<FoldItem> arranged = FoldListing::arrange(listOf(6000, 1), FoldSort::kind, QString());
    ASSERT_EQ(arranged.size(), 6000);
    for (int i = 0; i < arranged.size(); ++i)
        ASSERT_EQ(arranged[i].name, QStringLiteral("Item %1").arg(i));
}

TEST(FoldListingTest, AListArrangedAgainOrChangedSinceSortsByItsItemsNow)
{
    // The same list is arranged on every draw; a copy changed since, or a list rebuilt with
    // the same address and size, must not be sorted by the keys of the list it was before.
    QList<FoldItem> items = { item(QStringLiteral("b")), item(QStringLiteral("a")), item(QStringLiteral("c")) };
    const QStringList sorted { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    EXPECT_EQ(names(FoldListing::arrange(items, FoldSort::name, QString())), sorted);
    EXPECT_EQ(
        names(FoldListing::arrange(items, FoldSort::name, QStringLiteral("b"))), QStringList { QStringLiteral("b") });
    // Changes a name in place after the list has been arranged twice. With the old keys z would
    // still sort first, as a.
    items[1].name = QStringLiteral("z");
    EXPECT_EQ(names(FoldListing::arrange(items, FoldSort::name, QString())),
        (QStringList { QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("z") }));
    // Each round frees its list before the next is built, so the same memory may be used again.
    // Names and kinds change with the round, and within a round the kinds are equal, so the name
    // decides.
    for (int round = 0; round < 6; ++round) {
        QList<FoldItem> rebuilt;
        for (const char* name : { "c", "b", "a" })
            rebuilt.append(item(QLatin1String(name) + QString::number(round), QString::number(round % 2)));
        const auto kinds = FoldListing::arrange(rebuilt, FoldSort::kind, QString());
        EXPECT_EQ(names(kinds).first(), QStringLiteral("a") + QString::number(round)) << round;
    }
}

} // namespace

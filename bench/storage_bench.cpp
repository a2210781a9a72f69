// Listing a fold and arranging its items, each against the floor it cannot beat: a bare
// directory read with one stat per entry, and sorting collation keys computed beforehand.
#include "BenchRatio.h"
#include "Folds/FoldListing.h"
#include "Folds/FoldStore.h"
#include "Folds/NameRules.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr int entryCount = 10000;
// The minimum is kept because other activity on the machine can only add time to a round.
constexpr int rounds = 15;

// The fastest of several rounds, in seconds; the two contenders alternate so that both see
// the same state of caches and clock.
std::pair<double, double> fastest(const std::function<void()>& ours, const std::function<void()>& floor)
{
    // Starts far above any real round, so the first measurement replaces it.
    double best[2] = { 1e9, 1e9 };
    for (int round = 0; round < rounds; ++round) {
        int which = 0;
        // Goes through pointers, so the std::function objects are not copied. Index 0 of best
        // belongs to ours and index 1 to floor, which is the order of the returned pair.
        for (const auto* run : { &ours, &floor }) {
            const auto start = std::chrono::steady_clock::now();
            (*run)();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best[which] = std::min(best[which], took.count());
            ++which;
        }
    }
    return { best[0], best[1] };
}

// The number makes each name unique, while stem and extension repeat with periods of 6 and 5. For
// i = 7 the remainders are 1 and 2, giving "photo 7.txt".
QString entryName(int i)
{
    static const char* const stems[] = { "Report", "photo", "Invoice", "notes", "Draft", "scan" };
    static const char* const extensions[] = { "pdf", "jpg", "txt", "png", "docx" };
    return QStringLiteral("%1 %2.%3").arg(QLatin1String(stems[i % 6])).arg(i).arg(QLatin1String(extensions[i % 5]));
}

// Returns how many times the floor's time the listing takes: 1.0 would equal the bare read, 1.5 is
// half as much again. The files are created before timing, and dir removes them on return.
double listRatio()
{
    QTemporaryDir dir;
    for (int i = 0; i < entryCount; ++i) {
        QFile file(dir.path() + QLatin1Char('/') + entryName(i));
        if (!file.open(QIODevice::WriteOnly))
            std::perror("create");
    }
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    // Prepared outside the lambda so that the floor is not charged for converting the path.
    const QByteArray path = QFile::encodeName(dir.path());
    const auto [ours, floor] = fastest(
        [&] {
            const auto entries = FoldStore::visibleEntries(folder);
            benchmark::DoNotOptimize(entries);
        },
        [&] {
            if (listAndStatFolder(path) < 0)
                std::perror("list");
        });
    return ours / floor;
}

double arrangeRatio()
{
    QList<FoldItem> items;
    for (int i = 0; i < entryCount; ++i) {
        // Drawn with replacement, so some names occur more than once and others not at all.
        // Arranging therefore has equal names to deal with as well as an unsorted start.
        const int shuffled = static_cast<int>(QRandomGenerator::global()->bounded(entryCount));
        const QString name = entryName(shuffled);
        // The items exist in memory only; nothing is created under /f/.
        items.append({ QUrl::fromLocalFile(QStringLiteral("/f/") + name), name, QStringLiteral("Document"), {} });
    }
    const NameRules::NameOrder order;
    // Computing the keys is left out of the floor's time, which makes the floor the comparison
    // sort alone.
    std::vector<QCollatorSortKey> keys;
    for (const FoldItem& item : items)
        keys.push_back(order.sortKey(item.name));
    const auto [ours, floor] = fastest(
        [&] {
            const auto arranged = FoldListing::arrange(items, FoldSort::name, QString());
            benchmark::DoNotOptimize(arranged);
        },
        [&] {
            // Sorts a copy, so that each round starts from the same random order. Sorting keys in
            // place would hand the second and later rounds input that is already sorted. The
            // copying is part of the measured time.
            std::vector<QCollatorSortKey> sorted = keys;
            std::sort(sorted.begin(), sorted.end(),
                [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
            benchmark::DoNotOptimize(sorted);
        });
    return ours / floor;
}

} // namespace

int main()
{
    // The two measurements share nothing on disk or in memory, so their order does not matter.
    const double list = listRatio();
    const double arrange = arrangeRatio();
    std::printf("list N=%d ratio=%.2f\n", entryCount, list);
    std::printf("arrange N=%d ratio=%.2f\n", entryCount, arrange);
    return 0;
}

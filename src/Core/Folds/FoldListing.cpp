#include "Folds/FoldListing.h"

#include "Folds/NameRules.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace FoldListing
{

namespace
{

    // The text the search compares: accents taken off, case folded.
    QString searchForm(const QString& text)
    {
        const QString decomposed = text.normalized(QString::NormalizationForm_D);
        QString stripped;
        stripped.reserve(decomposed.size());
        for (const QChar c : decomposed)
            if (c.category() != QChar::Mark_NonSpacing)
                stripped.append(c);
        return stripped.toCaseFolded();
    }

    QList<FoldItem> matching(const QList<FoldItem>& items, const QString& search)
    {
        const QString query = search.trimmed();
        if (query.isEmpty())
            return items;
        const QString folded = searchForm(query);
        QList<FoldItem> found;
        for (const FoldItem& item : items)
            if (searchForm(item.name).contains(folded))
                found.append(item);
        return found;
    }

    // Computing a collation key costs more than sorting by it: keys this thread made before are
    // looked up, and a long list of new ones is computed on several threads, each with a
    // collator of its own.
    constexpr qsizetype parallelFrom = 2048;
    constexpr unsigned maxWorkers = 8;

    std::vector<QCollatorSortKey> finderKeys(const QList<FoldItem>& items, QString FoldItem::*field)
    {
        NameRules::NameSortKeys store;
        std::vector<std::optional<QCollatorSortKey>> found;
        found.reserve(static_cast<size_t>(items.size()));
        std::vector<qsizetype> missing;
        for (qsizetype i = 0; i < items.size(); ++i) {
            found.push_back(store.known(items[i].*field));
            if (!found.back())
                missing.push_back(i);
        }
        const qsizetype count = qsizetype(missing.size());
        const qsizetype workers
            = count < parallelFrom ? 1 : qsizetype(std::clamp(std::thread::hardware_concurrency(), 1U, maxWorkers));
        const auto compute = [&](qsizetype worker) {
            const NameRules::NameOrder order;
            const qsizetype end = (worker + 1) * count / workers;
            for (qsizetype i = worker * count / workers; i < end; ++i) {
                const qsizetype item = missing[static_cast<size_t>(i)];
                found[static_cast<size_t>(item)] = order.sortKey(items[item].*field);
            }
        };
        {
            std::vector<std::jthread> threads;
            for (qsizetype worker = 1; worker < workers; ++worker)
                threads.emplace_back(compute, worker);
            if (count > 0)
                compute(0);
        }
        for (const qsizetype item : missing)
            store.remember(items[item].*field, *found[static_cast<size_t>(item)]);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(found.size());
        for (auto& key : found)
            keys.push_back(std::move(*key));
        return keys;
    }

    qint64 dateKey(const FoldItem& item)
    {
        return item.modified ? item.modified->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    }

} // namespace

QList<FoldItem> arrange(const QList<FoldItem>& items, FoldSort sort, const QString& search)
{
    const QList<FoldItem> taken = matching(items, search);
    const std::vector<QCollatorSortKey> names = finderKeys(taken, &FoldItem::name);
    const std::vector<QCollatorSortKey> kinds
        = sort == FoldSort::kind ? finderKeys(taken, &FoldItem::kind) : std::vector<QCollatorSortKey>();
    std::vector<qint64> dates;
    if (sort == FoldSort::dateModified)
        std::transform(taken.begin(), taken.end(), std::back_inserter(dates), dateKey);

    const auto before = [&](size_t a, size_t b) {
        if (sort == FoldSort::kind) {
            if (const int byKind = kinds[a].compare(kinds[b]); byKind != 0)
                return byKind < 0;
        } else if (sort == FoldSort::dateModified) {
            if (dates[a] != dates[b])
                return dates[a] > dates[b];
        }
        return names[a].compare(names[b]) < 0;
    };
    std::vector<size_t> index(names.size());
    std::iota(index.begin(), index.end(), size_t { 0 });
    std::stable_sort(index.begin(), index.end(), before);

    QList<FoldItem> arranged;
    arranged.reserve(taken.size());
    for (size_t i : index)
        arranged.append(taken[static_cast<qsizetype>(i)]);
    return arranged;
}

} // namespace FoldListing

#include "Folds/FoldListing.h"

#include "Folds/NameRules.h"

#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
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

    // The positions of the items the search finds, in their order.
    std::vector<qsizetype> matching(const QList<FoldItem>& items, const QString& search)
    {
        std::vector<qsizetype> found;
        const QString query = search.trimmed();
        if (query.isEmpty()) {
            found.resize(static_cast<size_t>(items.size()));
            std::iota(found.begin(), found.end(), qsizetype { 0 });
            return found;
        }
        const QString folded = searchForm(query);
        for (qsizetype i = 0; i < items.size(); ++i)
            if (searchForm(items[i].name).contains(folded))
                found.push_back(i);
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
            found.emplace_back();
            if (const QCollatorSortKey* key = store.known(items[i].*field))
                found.back().emplace(*key);
            else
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

    // The keys of the lists this thread arranged last. A panel arranges the same list on every
    // draw, and finding its keys again, even in the store, costs more than sorting by them.
    struct ListKeys {
        QList<FoldItem> items; // held, so that a list sharing its data has the same items
        QString FoldItem::*field;
        QLocale locale;
        std::shared_ptr<const std::vector<QCollatorSortKey>> keys;
    };
    constexpr size_t listsKept = 4;

    std::shared_ptr<const std::vector<QCollatorSortKey>> keysOf(const QList<FoldItem>& items, QString FoldItem::*field)
    {
        thread_local std::deque<ListKeys> kept;
        const QLocale locale;
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->field == field && it->items.isSharedWith(items) && it->locale == locale) {
                auto keys = it->keys;
                if (it != kept.begin()) {
                    ListKeys found = std::move(*it);
                    kept.erase(it);
                    kept.push_front(std::move(found));
                }
                return keys;
            }
        }
        auto keys = std::make_shared<const std::vector<QCollatorSortKey>>(finderKeys(items, field));
        if (kept.size() == listsKept)
            kept.pop_back();
        kept.push_front({ items, field, locale, keys });
        return keys;
    }

    qint64 dateKey(const FoldItem& item)
    {
        return item.modified ? item.modified->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    }

} // namespace

QList<FoldItem> arrange(const QList<FoldItem>& items, FoldSort sort, const QString& search)
{
    const std::vector<qsizetype> taken = matching(items, search);
    const auto names = keysOf(items, &FoldItem::name);
    const auto kinds = sort == FoldSort::kind ? keysOf(items, &FoldItem::kind) : nullptr;
    std::vector<qint64> dates;
    if (sort == FoldSort::dateModified)
        std::transform(items.begin(), items.end(), std::back_inserter(dates), dateKey);

    const QCollatorSortKey* const nameKeys = names->data();
    const QCollatorSortKey* const kindKeys = kinds ? kinds->data() : nullptr;
    const auto byName = [nameKeys](qsizetype a, qsizetype b) { return nameKeys[a].compare(nameKeys[b]) < 0; };
    std::vector<qsizetype> order = taken;
    if (sort == FoldSort::name) {
        std::stable_sort(order.begin(), order.end(), byName);
    } else if (kindKeys) {
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const int byKind = kindKeys[a].compare(kindKeys[b]);
            return byKind != 0 ? byKind < 0 : byName(a, b);
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const auto i = static_cast<size_t>(a);
            const auto j = static_cast<size_t>(b);
            return dates[i] != dates[j] ? dates[i] > dates[j] : byName(a, b);
        });
    }

    // Copied in the order the items lie in, each into its place: their data is then read in
    // the order it was made rather than at random.
    std::vector<qsizetype> place(static_cast<size_t>(items.size()));
    for (size_t k = 0; k < order.size(); ++k)
        place[static_cast<size_t>(order[k])] = qsizetype(k);
    QList<FoldItem> arranged(qsizetype(order.size()));
    FoldItem* const out = arranged.data();
    for (const qsizetype i : taken)
        out[place[static_cast<size_t>(i)]] = items[i];
    return arranged;
}

} // namespace FoldListing

/*
 * Filters the items by the search text, then sorts what is left by kind, by newest date or by name
 * alone. Names settle ties in the first two orders. The sort works on positions, with the
 * comparison keys held in vectors parallel to the filtered list.
 */
#include "Core/FoldListing.h"

#include "Core/NameRules.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace FoldListing
{

namespace
{

    // The text the search compares: accents taken off, case folded.
    QString searchForm(const QString& text)
    {
        // Decomposing splits an accented letter into its base and a combining mark, which the loop
        // drops: "Résumé" becomes "resume" once folded.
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
        // A search of nothing but spaces counts as no search and keeps all items.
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

    qint64 dateKey(const FoldItem& item)
    {
        // Items without a date get the smallest key and so come last, as dates sort newest first.
        return item.modified ? item.modified->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    }

} // namespace

QList<FoldItem> arrange(const QList<FoldItem>& items, FoldSort sort, const QString& search)
{
    const QList<FoldItem> taken = matching(items, search);
    const NameRules::FinderOrder order;
    // Sort keys are worked out once per item, so the many comparisons of the sort need no
    // collation of their own. Only the vector the chosen sort reads is filled besides the names.
    std::vector<QCollatorSortKey> names;
    std::vector<QCollatorSortKey> kinds;
    std::vector<qint64> dates;
    names.reserve(static_cast<size_t>(taken.size()));
    for (const FoldItem& item : taken) {
        names.push_back(order.sortKey(item.name));
        if (sort == FoldSort::kind)
            kinds.push_back(order.sortKey(item.kind));
        else if (sort == FoldSort::dateModified)
            dates.push_back(dateKey(item));
    }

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
    // Positions are sorted rather than items, so the key vectors stay aligned: names b, a, c give
    // 1, 0, 2.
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

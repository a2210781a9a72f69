/*
 * Changes the selection in answer to keys, clicks and list updates. Every operation sets the
 * items, the lead and the anchor together: a plain step puts all three on one item, while an
 * extending one replaces the items with the range from the anchor and moves just the lead.
 */
#include "FoldView/ItemSelection.h"

#include <algorithm>

QList<QUrl> ItemSelection::ordered(const QList<QUrl>& list) const
{
    QList<QUrl> result;
    std::ranges::copy_if(list, std::back_inserter(result), [&](const QUrl& url) { return items.contains(url); });
    return result;
}

void ItemSelection::move(qsizetype by, const QList<QUrl>& list, bool extending)
{
    QUrl target;
    const qsizetype at = lead ? list.indexOf(*lead) : -1;
    if (at >= 0) {
        // With five items and the lead at 3, a step of 3 gives 6, past the end, so the target is
        // the lead itself. Without extending, that still narrows a larger selection to the lead.
        const qsizetype next = at + by;
        target = next >= 0 && next < list.size() ? list[next] : *lead;
    } else if (list.isEmpty()) {
        *this = {};
        return;
    } else {
        // With no lead in the list, the first item is taken whatever the direction.
        target = list.first();
    }

    // The anchor stays put, so stepping back towards it shrinks the range again.
    if (extending && anchor) {
        if (const auto span = range(*anchor, target, list)) {
            items = QSet<QUrl>(span->begin(), span->end());
            lead = target;
            return;
        }
    }
    selectOnly(target);
}

void ItemSelection::selectAll(const QList<QUrl>& list)
{
    items = QSet<QUrl>(list.begin(), list.end());
    if (!lead || !list.contains(*lead))
        lead = list.isEmpty() ? std::nullopt : std::optional(list.first());
    anchor = lead;
}

void ItemSelection::keep(const QList<QUrl>& list)
{
    QSet<QUrl> listed;
    for (const QUrl& url : list) {
        if (items.contains(url))
            listed.insert(url);
    }
    items = std::move(listed);
    // The lead is repaired before the anchor, which falls back to it; both end up absent when
    // nothing stays selected.
    if (!lead || !items.contains(*lead))
        lead = firstSelected(list);
    if (!anchor || !items.contains(*anchor))
        anchor = lead;
}

void ItemSelection::click(const QUrl& url, Click kind, const QList<QUrl>& list)
{
    switch (kind) {
    case Click::replace:
        selectOnly(url);
        return;
    case Click::toggle:
        if (!items.remove(url))
            items.insert(url);
        // Toggling an item out hands the lead to the first item still selected in display order,
        // not to the nearest one.
        lead = items.contains(url) ? std::optional(url) : firstSelected(list);
        anchor = lead;
        return;
    case Click::extend:
        if (anchor) {
            if (const auto span = range(*anchor, url, list)) {
                items = QSet<QUrl>(span->begin(), span->end());
                lead = url;
                return;
            }
        }
        selectOnly(url);
        return;
    }
}

std::optional<QList<QUrl>> ItemSelection::range(const QUrl& from, const QUrl& to, const QList<QUrl>& list)
{
    const qsizetype start = list.indexOf(from);
    const qsizetype end = list.indexOf(to);
    if (start < 0 || end < 0)
        return std::nullopt;
    // The ends may come in either order: from 4 to 1 takes 4 items starting at 1.
    return list.sliced(std::min(start, end), std::abs(end - start) + 1);
}

std::optional<QUrl> ItemSelection::firstSelected(const QList<QUrl>& list) const
{
    const auto found = std::ranges::find_if(list, [&](const QUrl& url) { return items.contains(url); });
    return found == list.end() ? std::nullopt : std::optional(*found);
}

void ItemSelection::selectOnly(const QUrl& url)
{
    items = { url };
    lead = url;
    anchor = url;
}

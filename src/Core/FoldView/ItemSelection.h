#pragma once

#include <QList>
#include <QSet>
#include <QUrl>

#include <optional>

// The selected items of one fold's browser, its focused item (the lead) and the fixed end of
// extended ranges (the anchor). Operations that need an order take the list of visible item URLs
// in display order; after a search that list holds only the matching items.
struct ItemSelection {
    enum class Click {
        replace, // a plain click: only the clicked item
        toggle, // Ctrl-click: the clicked item in or out
        extend, // Shift-click: the range from the anchor
    };

    QSet<QUrl> items;
    std::optional<QUrl> lead;
    std::optional<QUrl> anchor;

    bool operator==(const ItemSelection&) const = default;

    // The selected URLs in list order; selected items the list does not hold are left out.
    QList<QUrl> ordered(const QList<QUrl>& list) const;
    // Moves the lead by a signed number of places (a row step for Up and Down); a move past either
    // end keeps the lead where it is.
    void move(qsizetype by, const QList<QUrl>& list, bool extending);
    void selectAll(const QList<QUrl>& list);
    // Drops what the list no longer holds and repairs the lead and the anchor.
    void keep(const QList<QUrl>& list);
    void click(const QUrl& url, Click kind, const QList<QUrl>& list);

private:
    static std::optional<QList<QUrl>> range(const QUrl& from, const QUrl& to, const QList<QUrl>& list);
    std::optional<QUrl> firstSelected(const QList<QUrl>& list) const;
    void selectOnly(const QUrl& url);
};

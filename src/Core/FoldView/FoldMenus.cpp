/*
 * Builds menus as trees of entries and turns a chosen view option into a layout change. Each
 * action entry carries a command that says what to do; nothing here runs it. foldMenu() embeds the
 * result of itemActions() as a titled section and gets its option submenus from choices(). The
 * value stored in such a submenu entry is what apply() writes to the layout.
 */
#include "FoldView/FoldMenus.h"

#include "Base/Words.h"

#include <type_traits>

namespace FoldMenus
{

namespace
{

    using Kind = Command::Kind;

    // Fills Entry by position, as the other braced entries here do, so a change to the order of
    // Entry's or Command's members has to be carried through all of them.
    Entry action(QString title, Kind kind, QList<QUrl> urls = {}, bool enabled = true)
    {
        return { Entry::Kind::action, std::move(title), enabled, false, { kind, std::move(urls), {} }, {}, {} };
    }

    Entry divider()
    {
        return { Entry::Kind::divider, {}, true, false, {}, {}, {} };
    }

    QString tintTitle(FoldTint tint)
    {
        if (tint == FoldTint::none)
            return QStringLiteral("None");
        // The title is the raw value with its first letter raised, so a raw value "blue" would
        // read "Blue".
        const auto raw = QString::fromLatin1(rawValue(tint).data(), qsizetype(rawValue(tint).size()));
        return raw.left(1).toUpper() + raw.mid(1);
    }

    QString title(FoldViewStyle style)
    {
        return style == FoldViewStyle::icons ? QStringLiteral("as Icons") : QStringLiteral("as List");
    }

    QString title(FoldIconSize size)
    {
        switch (size) {
        case FoldIconSize::small:
            return QStringLiteral("Small");
        case FoldIconSize::medium:
            return QStringLiteral("Medium");
        case FoldIconSize::large:
            return QStringLiteral("Large");
        }
        return {};
    }

    QString title(FoldSort sort)
    {
        switch (sort) {
        case FoldSort::name:
            return QStringLiteral("Name");
        case FoldSort::kind:
            return QStringLiteral("Kind");
        case FoldSort::dateModified:
            return QStringLiteral("Date Modified");
        }
        return {};
    }

    // Gives tints the same function name as the other options, so that choices() can call title()
    // for each option type.
    QString title(FoldTint tint)
    {
        return tintTitle(tint);
    }

    // Makes a submenu with one entry per row of the option's case table, in the table's order. An
    // option type used here needs such a table, a title() overload and a place in Choice.
    template <typename E> Entry choices(QString name, E current)
    {
        Entry menu { Entry::Kind::choices, std::move(name), true, false, {}, {}, {} };
        for (const auto& [value, raw] : FoldViewOption<E>::cases) {
            Entry entry = action(title(value), Kind::choose);
            entry.checked = value == current;
            entry.command.choice = Choice { value };
            // The swatch holds only a FoldTint, so this assignment must be left out at compile
            // time for the other option types.
            if constexpr (std::is_same_v<E, FoldTint>)
                entry.swatch = value;
            menu.children.append(entry);
        }
        return menu;
    }

} // namespace

QList<Entry> itemActions(const QList<QUrl>& urls, bool isPortal)
{
    QList<Entry> entries { action(QStringLiteral("Open"), Kind::open, urls),
        action(Words::preview, Kind::quickLook, urls), action(Words::showInFileManager, Kind::reveal, urls),
        action(QStringLiteral("Copy"), Kind::copy, urls) };
    // Returns before the divider, so a portal's list does not end in one.
    if (isPortal)
        return entries;
    entries.append(divider());
    // The command acts on the first URL alone, so the entry is enabled for exactly one item.
    entries.append(action(QStringLiteral("Rename"), Kind::rename, urls, urls.size() == 1));
    // One item, or none, reads "Move to Trash"; three read "Move 3 Items to Trash".
    const auto trash = urls.size() <= 1 ? QStringLiteral("Move to Trash")
                                        : QStringLiteral("Move %1 Items to Trash").arg(urls.size());
    entries.append(action(trash, Kind::trash, urls));
    return entries;
}

QList<Entry> foldMenu(const FoldInput& input)
{
    QList<Entry> entries;
    entries.append(action(Words::showInFileManager, Kind::revealFold, {}, !input.unavailable));
    entries.append(
        action(input.isPortal ? QStringLiteral("Rename Portal") : QStringLiteral("Rename Fold"), Kind::renameFold));
    entries.append(action(Words::preview + QStringLiteral("  (Space)"), Kind::previewSelection, {}, input.hasArranged));

    const auto count = input.selected.size();
    // With no selection the section still appears, disabled and titled "Selected Item"; two items
    // give "2 Selected Items".
    Entry section { Entry::Kind::section,
        count < 2 ? QStringLiteral("Selected Item") : QStringLiteral("%1 Selected Items").arg(count), count > 0, false,
        {}, {}, itemActions(input.selected, input.isPortal) };
    // itemActions() enables most entries even for an empty list, so each child is switched off
    // here along with the section.
    if (!section.enabled)
        for (auto& child : section.children)
            child.enabled = false;
    entries.append(section);

    entries.append(choices(QStringLiteral("View"), input.style));
    entries.append(choices(QStringLiteral("Item Size"), input.iconSize));
    entries.append(choices(QStringLiteral("Sort By"), input.sort));
    entries.append(choices(QStringLiteral("Color"), input.tint));
    entries.append(divider());

    // The removal entries below are offered only for a fold the model lists.
    if (!input.listed)
        return entries;
    if (input.isPortal)
        entries.append({ Entry::Kind::section, QStringLiteral("Removing leaves the folder and its files untouched"),
            true, false, {}, {}, { action(QStringLiteral("Remove Portal"), Kind::removePortal) } });
    else
        entries.append(action(QStringLiteral("Remove Fold…"), Kind::removeFold));
    return entries;
}

void apply(const Choice& choice, FoldLayout& layout)
{
    // The visitor takes the value by copy so that E is the bare option type; with a reference type
    // none of the comparisons would match. The last branch takes whatever the others leave, which
    // is the tint, so a new alternative in Choice needs its own branch before it.
    std::visit(
        [&](auto value) {
            using E = decltype(value);
            if constexpr (std::is_same_v<E, FoldViewStyle>)
                layout.style = value;
            else if constexpr (std::is_same_v<E, FoldIconSize>)
                layout.iconSize = value;
            else if constexpr (std::is_same_v<E, FoldSort>)
                layout.sort = value;
            else
                layout.tint = value == FoldTint::none ? std::nullopt : std::optional(value);
        },
        choice);
}

} // namespace FoldMenus

/*
 * Edits the tidy rules in place and turns them into the rows the section shows. Edits find a rule
 * by its id or by its position; TidyRows::of works out positions from the list as it stands, so
 * those of an earlier build can be stale after a move or a removal. The captions join fixed text
 * with shared words and a default interval, so they follow those values when they change.
 */
#include "Settings/TidyRows.h"

#include "Base/Words.h"
#include "Tidy/StabilityTracker.h"

#include <algorithm>

namespace TidyEdits
{

void editRule(TidyRules& rules, const QUuid& id, const std::function<void(CustomRule&)>& change)
{
    const auto rule = std::ranges::find(rules.custom, id, &CustomRule::id);
    if (rule != rules.custom.end())
        change(*rule);
}

void moveRule(TidyRules& rules, int position, int step)
{
    // Both ends are checked: with three rules, position 0 and step -1 give target -1 and nothing
    // changes, while position 0 and step 1 swap the first two.
    const int target = position + step;
    if (position >= 0 && position < rules.custom.size() && target >= 0 && target < rules.custom.size())
        rules.custom.swapItemsAt(position, target);
}

void removeRule(TidyRules& rules, const QUuid& id)
{
    rules.custom.removeIf([&](const CustomRule& rule) { return rule.id == id; });
}

CustomRule customRule()
{
    return { QUuid::createUuid(), true, CustomRule::Condition::nameContains, {}, {} };
}

CustomRule screenshotsRule(const QString& prefix)
{
    return { QUuid::createUuid(), false, CustomRule::Condition::nameBegins, prefix, QStringLiteral("Screenshots") };
}

} // namespace TidyEdits

RuleRow RuleRow::of(const CustomRule& rule, int position, int count)
{
    // Of three rules, position 0 can only move down and position 2 only up; a single rule can do
    // neither.
    return { rule, position,
        rule.condition == CustomRule::Condition::hasTag ? QStringLiteral("Tag") : QStringLiteral("Text"), position > 0,
        position < count - 1 };
}

TidyRows TidyRows::of(const TidyRules& rules, bool continuous, const std::optional<QString>& note)
{
    TidyRows rows;
    for (const FileCategory category : FileCategories::allCases())
        rows.categories.append({ category, rules.enabled.contains(category) });
    // A row's position is that of the first rule with its id.
    for (const CustomRule& rule : rules.custom) {
        // editRule also takes the first match, so a row's moves and its edits reach the same rule
        // even when ids repeat.
        const auto first = std::ranges::find(rules.custom, rule.id, &CustomRule::id);
        rows.rules.append(RuleRow::of(rule, int(first - rules.custom.begin()), int(rules.custom.size())));
    }
    rows.sweep = rules.sweep;
    // indexOf gives -1 for a day count outside the choices, which leaves dayChoice empty, while
    // the sweep copied above keeps the stored count. Index 0 is a valid choice.
    if (const qsizetype choice = AgeSweep::dayChoices().indexOf(rules.sweep.days); choice >= 0)
        rows.dayChoice = int(choice);
    rows.continuous = continuous;
    rows.note = note;
    return rows;
}

QStringList TidyRows::dayTitles()
{
    QStringList titles;
    for (const int days : AgeSweep::dayChoices())
        titles.append(QString::number(days) + QStringLiteral(" days"));
    return titles;
}

QString TidyRows::automaticCaption()
{
    // The number of seconds is read from a tracker built with its defaults, so the caption follows
    // that default.
    return QStringLiteral("Files added to the Desktop after you turn this on move into their fold once they have been "
                          "unchanged for ")
        + QString::number(StabilityTracker {}.quietInterval)
        + QStringLiteral(" seconds. Files already there stay until you choose ") + Words::tidyDesktop
        + QStringLiteral(". Undo Last Move turns this off.");
}

QString TidyRows::sweepCaption()
{
    return QStringLiteral("Automatic tidying moves them at most once a day; ") + Words::tidyDesktop
        + QStringLiteral(" shows them first.");
}

QString TidyRows::footer()
{
    return QStringLiteral("Rules are checked from the top, then old files, then the types; the first match decides "
                          "the fold. Nothing moves until you choose ")
        + Words::tidyDesktop + QStringLiteral(" or turn on automatic tidying, and ") + Words::tidyDesktop
        + QStringLiteral(" always shows what will move first.");
}

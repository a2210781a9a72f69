#pragma once

#include "Tidy/TidyRules.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The changes the "Tidying" section makes to the tidy rules; the section hands each one to the
// model's single edit command, which stores the rules and restarts automatic tidying.
namespace TidyEdits
{

// Changes the first rule with `id`; nothing when no rule has it (it was removed meanwhile).
void editRule(TidyRules& rules, const QUuid& id, const std::function<void(CustomRule&)>& change);
// Swaps the rule at `position` with the one `step` away when both are in the list.
void moveRule(TidyRules& rules, int position, int step);
// Removes every rule with `id`, keeping the others' order.
void removeRule(TidyRules& rules, const QUuid& id);
// A new rule of the user's: on, "Name contains", with an empty text and fold.
CustomRule customRule();
// A new rule, off, sending files whose name begins with the screenshot prefix to "Screenshots".
CustomRule screenshotsRule(const QString& prefix);

} // namespace TidyEdits

// One custom rule's row, drawn from its rule as the list holds it now.
struct RuleRow {
    CustomRule rule;
    // Where the first rule with its id stands; what "Move Up" and "Move Down" move.
    int position = 0;
    QString valuePlaceholder;
    bool canMoveUp = false;
    bool canMoveDown = false;

    bool operator==(const RuleRow&) const = default;

    // The row of the rule at `position` of `count` rules.
    static RuleRow of(const CustomRule& rule, int position, int count);
};

// The "Tidying" section as it shows now.
struct TidyRows {
    // Each category with whether its box is checked, in the order of the grid.
    QList<std::pair<FileCategory, bool>> categories;
    QList<RuleRow> rules;
    AgeSweep sweep;
    // The day choice that shows; none when the stored count is not one of them.
    std::optional<int> dayChoice;
    bool continuous = false;
    std::optional<QString> note;

    bool operator==(const TidyRows&) const = default;

    static TidyRows of(const TidyRules& rules, bool continuous, const std::optional<QString>& note);

    // The day choices' titles, in order: "7 days", "14 days", ...
    static QStringList dayTitles();
    static QString automaticCaption();
    static QString sweepCaption();
    static QString footer();

    static inline const QString title = QStringLiteral("Tidying");
    static inline const QString ruleOn = QStringLiteral("Rule on");
    static inline const QString condition = QStringLiteral("Condition");
    static inline const QString value = QStringLiteral("Value");
    static inline const QString fold = QStringLiteral("Fold");
    static inline const QString ruleOptions = QStringLiteral("Rule options");
    static inline const QString moveUp = QStringLiteral("Move Up");
    static inline const QString moveDown = QStringLiteral("Move Down");
    static inline const QString removeRule = QStringLiteral("Remove Rule");
    static inline const QString addRule = QStringLiteral("Add Rule");
    static inline const QString customRule = QStringLiteral("Custom Rule");
    static inline const QString screenshots = QStringLiteral("Screenshots");
    static inline const QString sweepTitle = QStringLiteral("Move files nobody opened or changed for a while");
    static inline const QString after = QStringLiteral("After");
    static inline const QString toTheFold = QStringLiteral("to the fold");
    static inline const QString sweepFoldPlaceholder = QStringLiteral("Archive");
    static inline const QString exceptTagged = QStringLiteral("Except files tagged");
    static inline const QString keepTagPlaceholder = QStringLiteral("Keep");
    static inline const QString automaticTitle = QStringLiteral("Tidy new files automatically");
};

#pragma once

#include "Settings/TidyRows.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;
class RuleRowView;
struct SettingsContext;

// Where the "Tidying" section reads its rows, and the model commands its controls call.
struct TidyActions {
    std::function<TidyRows()> current;
    std::function<void(FileCategory category, bool enabled)> setCategory;
    // Every rule and sweep edit goes through here and is stored at once.
    std::function<void(const std::function<void(TidyRules&)>& change)> updateRules;
    std::function<void(bool on)> setContinuous;
    std::function<QString()> screenshotPrefix;
};

// The "Tidying" section: the categories, the custom rules, the age sweep and automatic
// tidying, with the latest note of automatic tidying. Rule rows are kept by the rule's id and
// redrawn in place, so a row keeps its fields, focus and cursor while its rule is edited or moved.
class TidySection : public QWidget
{
    Q_OBJECT

public:
    explicit TidySection(TidyActions actions, QWidget* parent = nullptr);

    void refresh();
    const TidyRows& rows() const { return m_rows; }

    QCheckBox& category(FileCategory category) const { return *m_categories.value(category); }
    // The rule rows, top to bottom.
    QList<RuleRowView*> ruleRows() const;
    QPushButton& addRule() const { return *m_addRule; }
    QMenu& addRuleMenu() const { return *m_addRuleMenu; }
    QCheckBox& sweep() const { return *m_sweep; }
    QWidget& sweepRows() const { return *m_sweepRows; }
    QComboBox& days() const { return *m_days; }
    QLineEdit& sweepFold() const { return *m_sweepFold; }
    QLineEdit& keepTag() const { return *m_keepTag; }
    QCheckBox& continuous() const { return *m_continuous; }
    QLabel& note() const { return *m_note; }

    // The section over the model's rules and automatic tidying, following them.
    static TidySection* make(const SettingsContext& context, QWidget* parent);

private:
    void redrawRules();
    void editSweep(const std::function<void(AgeSweep&)>& change);

    TidyActions m_actions;
    TidyRows m_rows;
    QHash<FileCategory, QCheckBox*> m_categories;
    QVBoxLayout* m_ruleList;
    QHash<QUuid, RuleRowView*> m_ruleRows;
    QPushButton* m_addRule;
    QMenu* m_addRuleMenu;
    QCheckBox* m_sweep;
    QWidget* m_sweepRows;
    QComboBox* m_days;
    QLineEdit* m_sweepFold;
    QLineEdit* m_keepTag;
    QCheckBox* m_continuous;
    QLabel* m_note;
};

#pragma once

#include "Settings/TidyRows.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

// One custom rule: its switch, its condition, the text to look for, an arrow, the fold and the
// rule's menu (Move Up, Move Down, Remove Rule). Each control writes only when the user uses it,
// and a redraw leaves a field that already shows the value alone, so typing keeps the focus and
// the cursor.
class RuleRowView : public QWidget
{
    Q_OBJECT

public:
    using Update = std::function<void(const std::function<void(TidyRules&)>& change)>;

    explicit RuleRowView(Update update, QWidget* parent = nullptr);

    void setRow(const RuleRow& row);
    const RuleRow& row() const { return m_row; }

    QCheckBox& enabled() const { return *m_enabled; }
    QComboBox& condition() const { return *m_condition; }
    QLineEdit& value() const { return *m_value; }
    QLineEdit& fold() const { return *m_fold; }
    QToolButton& options() const { return *m_options; }
    QMenu& menu() const { return *m_menu; }
    // The row's controls in the order the keyboard visits them.
    QList<QWidget*> focusOrder() const;

private:
    // Changes this row's rule, if it is still listed.
    void edit(const std::function<void(CustomRule&)>& change);

    Update m_update;
    RuleRow m_row;
    QCheckBox* m_enabled;
    QComboBox* m_condition;
    QLineEdit* m_value;
    QLineEdit* m_fold;
    QToolButton* m_options;
    QMenu* m_menu;
    QAction* m_moveUp;
    QAction* m_moveDown;
};

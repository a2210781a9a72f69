/*
 * Edits one rule of a list that it does not own. Each control turns a user's action into a
 * function over the whole TidyRules and hands it to m_update, with the rule found by its
 * identifier or, for moves, by its position. The view does not redraw itself after that: its owner
 * calls setRow() with the row as it has become.
 */
#include "UI/Settings/RuleRowView.h"

#include "UI/FoldView/Symbols.h"
#include "UI/Settings/SettingsText.h"
#include "UI/Settings/SymbolButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

RuleRowView::RuleRowView(Update update, QWidget* parent)
    : QWidget(parent)
    , m_update(std::move(update))
    , m_enabled(new QCheckBox(this))
    , m_condition(new QComboBox(this))
    , m_value(new QLineEdit(this))
    , m_fold(new QLineEdit(this))
    , m_options(new SymbolButton(QStringLiteral("ellipsis.circle"), 24, this))
    , m_menu(new QMenu(this))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    m_enabled->setAccessibleName(TidyRows::ruleOn);
    m_enabled->setToolTip(TidyRows::ruleOn);
    m_condition->setAccessibleName(TidyRows::condition);
    // The items follow the order of allConditions(); the activated handler and setRow() both
    // translate between index and condition by that order.
    for (const CustomRule::Condition condition : CustomRule::allConditions())
        m_condition->addItem(CustomRule::title(condition));
    m_condition->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_value->setAccessibleName(TidyRows::value);
    m_fold->setAccessibleName(TidyRows::fold);
    m_fold->setPlaceholderText(TidyRows::fold);
    m_value->setMinimumWidth(40);
    m_fold->setMinimumWidth(40);
    auto* arrow = new SymbolView(QStringLiteral("arrow.right"), QSize(14, 14), this);
    arrow->setColour(palette().color(QPalette::PlaceholderText));
    m_options->setAccessibleName(TidyRows::ruleOptions);
    m_options->setPopupMode(QToolButton::InstantPopup);
    m_options->setMenu(m_menu);
    m_moveUp = m_menu->addAction(TidyRows::moveUp);
    m_moveDown = m_menu->addAction(TidyRows::moveDown);
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(TidyRows::removeRule);

    line->addWidget(m_enabled);
    line->addWidget(m_condition);
    line->addWidget(m_value, 1);
    line->addWidget(arrow);
    line->addWidget(m_fold, 1);
    line->addWidget(m_options);

    connect(
        m_enabled, &QCheckBox::clicked, this, [this](bool on) { edit([on](CustomRule& rule) { rule.enabled = on; }); });
    // activated is emitted for a user's choice only, so the setCurrentIndex() in setRow() does not
    // write back. The same holds for textEdited below, which setText() does not emit.
    connect(m_condition, &QComboBox::activated, this, [this](int index) {
        const CustomRule::Condition condition = CustomRule::allConditions().value(index);
        edit([condition](CustomRule& rule) { rule.condition = condition; });
    });
    connect(m_value, &QLineEdit::textEdited, this,
        [this](const QString& text) { edit([text](CustomRule& rule) { rule.value = text; }); });
    connect(m_fold, &QLineEdit::textEdited, this,
        [this](const QString& text) { edit([text](CustomRule& rule) { rule.fold = text; }); });
    // The position and step are those of the row as the menu showed it.
    connect(m_moveUp, &QAction::triggered, this, [this] {
        // The position is copied into the change, so a redraw that replaces m_row cannot alter it.
        // Step -1 stands for Move Up and 1 for Move Down.
        m_update([position = m_row.position](TidyRules& rules) { TidyEdits::moveRule(rules, position, -1); });
    });
    connect(m_moveDown, &QAction::triggered, this, [this] {
        m_update([position = m_row.position](TidyRules& rules) { TidyEdits::moveRule(rules, position, 1); });
    });
    // Removal goes by identifier, so it does not depend on where the rule stands by then.
    connect(remove, &QAction::triggered, this,
        [this] { m_update([id = m_row.rule.id](TidyRules& rules) { TidyEdits::removeRule(rules, id); }); });
}

// m_row is replaced first, as the handlers take the identifier and position from it. The owner
// must call this before the controls are used.
void RuleRowView::setRow(const RuleRow& row)
{
    m_row = row;
    m_enabled->setChecked(row.rule.enabled);
    // A condition missing from the list gives index -1, which leaves the combo box without a
    // selection.
    m_condition->setCurrentIndex(int(CustomRule::allConditions().indexOf(row.rule.condition)));
    SettingsText::redraw(*m_value, row.rule.value);
    m_value->setPlaceholderText(row.valuePlaceholder);
    SettingsText::redraw(*m_fold, row.rule.fold);
    m_moveUp->setEnabled(row.canMoveUp);
    m_moveDown->setEnabled(row.canMoveDown);
}

// Wraps a change of one rule into a change of the list. Typing in the fold field, for instance,
// passes a function that sets rule.fold, and editRule() receives it with this row's identifier.
// Both are captured by value, so the change holds no reference to the view.
void RuleRowView::edit(const std::function<void(CustomRule&)>& change)
{
    m_update([id = m_row.rule.id, change](TidyRules& rules) { TidyEdits::editRule(rules, id, change); });
}

QList<QWidget*> RuleRowView::focusOrder() const
{
    return { m_enabled, m_condition, m_value, m_fold, m_options };
}

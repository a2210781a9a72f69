/*
 * Shows one snapshot of the tidying settings and sends edits out through the TidyActions
 * callbacks. The category and automatic switches call refresh() after their command, which reads
 * current() again and redraws the controls. Rule and sweep edits do not: make() connects the
 * store's signals to refresh(), so they are redrawn once the stored rules change. redrawRules()
 * matches row widgets to rules by id, with m_ruleRows as the index and the m_ruleList layout as
 * the visible order.
 */
#include "UI/Settings/TidySection.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "UI/Settings/RuleRowView.h"
#include "UI/Settings/SettingsContext.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/SettingsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace
{

// Adds `control` to `line` after its title, which names it for assistive technology too. A
// text field takes the rest of the line.
void addTitled(QHBoxLayout& line, const QString& title, QWidget* control)
{
    auto* label = new QLabel(control->parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setText(title);
    label->setBuddy(control);
    control->setAccessibleName(title);
    line.addWidget(label);
    // A stretch of 1 lets a text field grow; other controls, such as the day choice, keep the
    // width they ask for.
    line.addWidget(control, qobject_cast<QLineEdit*>(control) ? 1 : 0);
}

QLineEdit* field(const QString& placeholder, QWidget* parent)
{
    auto* made = new QLineEdit(parent);
    made->setPlaceholderText(placeholder);
    return made;
}

} // namespace

TidySection::TidySection(TidyActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    SettingsGroup* group = SettingsGroup::filling(*this, TidyRows::title);
    QWidget* box = &group->box();

    // Three equal columns filled row by row.
    auto* grid = new QGridLayout;
    const QList<FileCategory>& categories = FileCategories::allCases();
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const FileCategory category = categories[i];
        auto* check = new QCheckBox(FileCategories::title(category), box);
        m_categories.insert(category, check);
        // Integer division gives the row and the remainder the column: item 4 lands in row 1,
        // column 1, counted from 0.
        grid->addWidget(check, int(i / 3), int(i % 3), Qt::AlignLeading);
        // clicked is not sent by setChecked(), unlike toggled, so refresh() can set the box
        // without calling the model again.
        connect(check, &QCheckBox::clicked, this, [this, category](bool on) {
            m_actions.setCategory(category, on);
            // Reads the state back, so the box ends up showing what current() reports and not
            // merely what was clicked.
            refresh();
        });
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    group->addRow(grid);

    // Starts empty; redrawRules() fills it and reads the shown order back from it.
    m_ruleList = new QVBoxLayout;
    m_ruleList->setSpacing(8);
    group->addRow(m_ruleList);

    m_addRule = new QPushButton(TidyRows::addRule, box);
    m_addRule->setAutoDefault(false);
    m_addRuleMenu = new QMenu(m_addRule);
    connect(m_addRuleMenu->addAction(TidyRows::customRule), &QAction::triggered, this,
        [this] { m_actions.updateRules([](TidyRules& rules) { rules.custom.append(TidyEdits::customRule()); }); });
    connect(m_addRuleMenu->addAction(TidyRows::screenshots), &QAction::triggered, this, [this] {
        // The prefix is read when the menu entry is chosen, not when the menu is built, and is
        // copied into the edit.
        m_actions.updateRules([prefix = m_actions.screenshotPrefix()](
                                  TidyRules& rules) { rules.custom.append(TidyEdits::screenshotsRule(prefix)); });
    });
    m_addRule->setMenu(m_addRuleMenu);
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(m_addRule);
    addLine->addStretch();
    group->addRow(addLine);

    // The age sweep: its switch, then while it is on a sentence of choices and its caption.
    m_sweep = new QCheckBox(TidyRows::sweepTitle, box);
    group->addRow(m_sweep);
    // One widget holds all the sweep's details, so refresh() can show or hide them together.
    m_sweepRows = new QWidget(box);
    auto* sweepRows = new QVBoxLayout(m_sweepRows);
    sweepRows->setContentsMargins(0, 0, 0, 0);
    auto* sentence = new QHBoxLayout;
    m_days = new QComboBox(m_sweepRows);
    m_days->addItems(TidyRows::dayTitles());
    m_days->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addTitled(*sentence, TidyRows::after, m_days);
    m_sweepFold = field(TidyRows::sweepFoldPlaceholder, m_sweepRows);
    addTitled(*sentence, TidyRows::toTheFold, m_sweepFold);
    sweepRows->addLayout(sentence);
    auto* except = new QHBoxLayout;
    m_keepTag = field(TidyRows::keepTagPlaceholder, m_sweepRows);
    addTitled(*except, TidyRows::exceptTagged, m_keepTag);
    sweepRows->addLayout(except);
    sweepRows->addWidget(SettingsText::caption(TidyRows::sweepCaption(), m_sweepRows));
    group->addRow(m_sweepRows);

    m_continuous = new QCheckBox(TidyRows::automaticTitle, box);
    group->addRow(m_continuous);
    group->addRow(SettingsText::caption(TidyRows::automaticCaption(), box));
    m_note = SettingsText::caption({}, box);
    group->addRow(m_note);
    group->setFooter(TidyRows::footer());

    // Only a user's action writes: showing a value never does, so a stored day count that is
    // not among the choices shows blank and stays as it is.
    connect(m_sweep, &QCheckBox::clicked, this,
        [this](bool on) { editSweep([on](AgeSweep& sweep) { sweep.enabled = on; }); });
    // activated is sent for a user's choice but not for setCurrentIndex(), so refresh() does not
    // store a day count.
    connect(m_days, &QComboBox::activated, this, [this](int index) {
        // The combo's items and dayChoices() must keep the same order, because the index is
        // carried from one to the other. An index outside the list gives the default sweep's days.
        const int days = AgeSweep::dayChoices().value(index, AgeSweep {}.days);
        editSweep([days](AgeSweep& sweep) { sweep.days = days; });
    });
    // textEdited comes with each edit by the user, so every keystroke is passed on; setText() does
    // not send it.
    connect(m_sweepFold, &QLineEdit::textEdited, this,
        [this](const QString& text) { editSweep([text](AgeSweep& sweep) { sweep.fold = text; }); });
    connect(m_keepTag, &QLineEdit::textEdited, this,
        [this](const QString& text) { editSweep([text](AgeSweep& sweep) { sweep.keepTag = text; }); });
    connect(m_continuous, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setContinuous(on);
        refresh();
    });
    // Has to come last, since it uses the controls created above.
    refresh();
}

// Reads the order from the layout and not from m_ruleRows, whose hash has no useful order. Layout
// items that hold no rule row are skipped.
QList<RuleRowView*> TidySection::ruleRows() const
{
    QList<RuleRowView*> rows;
    for (int i = 0; i < m_ruleList->count(); ++i)
        if (auto* row = qobject_cast<RuleRowView*>(m_ruleList->itemAt(i)->widget()))
            rows.append(row);
    return rows;
}

void TidySection::refresh()
{
    m_rows = m_actions.current();
    // Each category in the snapshot needs a checkbox from the constructor, because value() returns
    // null for an unknown key.
    for (const auto& [category, on] : m_rows.categories)
        m_categories.value(category)->setChecked(on);
    redrawRules();
    m_sweep->setChecked(m_rows.sweep.enabled);
    m_sweepRows->setVisible(m_rows.sweep.enabled);
    // Index -1 selects nothing, which leaves the combo blank when the stored days match no choice.
    m_days->setCurrentIndex(m_rows.dayChoice.value_or(-1));
    SettingsText::redraw(*m_sweepFold, m_rows.sweep.fold);
    SettingsText::redraw(*m_keepTag, m_rows.sweep.keepTag);
    m_continuous->setChecked(m_rows.continuous);
    m_note->setText(m_rows.note.value_or(QString()));
    m_note->setVisible(m_rows.note.has_value());
}

// Works in three steps: draw a view for each listed rule, drop the views whose rule is gone, then
// lay the views out again only if their order changed.
void TidySection::redrawRules()
{
    QSet<QUuid> listed;
    QList<RuleRowView*> order;
    for (const RuleRow& row : m_rows.rules) {
        // A second rule with the same id (only a hand-edited file has one) shares the first's row.
        if (listed.contains(row.rule.id))
            continue;
        listed.insert(row.rule.id);
        RuleRowView* view = m_ruleRows.value(row.rule.id);
        // A new view is not in the layout yet, so the order comparison below fails and the view
        // gets placed and shown.
        if (!view) {
            view = new RuleRowView(m_actions.updateRules, this);
            m_ruleRows.insert(row.rule.id, view);
        }
        view->setRow(row);
        order.append(view);
    }
    for (auto it = m_ruleRows.begin(); it != m_ruleRows.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        // It may be the row whose menu removed it: it goes once that call is over.
        m_ruleList->removeWidget(*it);
        (*it)->hide();
        (*it)->deleteLater();
        // erase() returns the next entry, so only the branch that keeps a view advances the
        // iterator itself.
        it = m_ruleRows.erase(it);
    }
    // Editing a rule's text or removing a rule leaves the remaining order equal, and the widgets
    // stay untouched. If the layout holds A, B, C and the rules are now A, C, B, all three are
    // taken out and added again in the new order.
    if (ruleRows() == order)
        return;
    for (RuleRowView* view : order)
        m_ruleList->removeWidget(view);
    // The keyboard visits the rules where they show: after the categories, before "Add Rule".
    QWidget* previous = m_categories.value(FileCategories::allCases().last());
    for (RuleRowView* view : order) {
        m_ruleList->addWidget(view);
        view->show();
        for (QWidget* control : view->focusOrder()) {
            setTabOrder(previous, control);
            previous = control;
        }
    }
    // Closes the chain: with one rule whose controls are x and y, Tab goes from the last category
    // to x, y and then this button.
    setTabOrder(previous, m_addRule);
}

// Limits an edit to the sweep and leaves the custom rules as they are. `change` is captured by
// copy, so the wrapper does not depend on the caller's function object.
void TidySection::editSweep(const std::function<void(AgeSweep&)>& change)
{
    m_actions.updateRules([change](TidyRules& rules) { change(rules.sweep); });
}

// The callbacks hold plain pointers to the model and its settings store, so both must outlive the
// section. The connections use the section as receiver and end with it.
TidySection* TidySection::make(const SettingsContext& context, QWidget* parent)
{
    AppModel* model = &context.model;
    SettingsStore* settings = &model->settings();
    auto* section = new TidySection(
        {
            .current =
                [model, settings] {
                    return TidyRows::of(settings->tidyRules(), settings->continuousTidy(), model->tidyNote());
                },
            .setCategory = [model](FileCategory category, bool on) { model->setCategory(category, on); },
            .updateRules = [model](const std::function<void(TidyRules&)>& change) { model->updateTidyRules(change); },
            .setContinuous = [model](bool on) { model->setContinuousTidy(on); },
            .screenshotPrefix = [model] { return model->screenshotPrefix(); },
        },
        parent);
    for (const auto changed : { &SettingsStore::tidyRulesChanged, &SettingsStore::continuousTidyChanged })
        connect(settings, changed, section, &TidySection::refresh);
    connect(model, &AppModel::tidyNoteChanged, section, &TidySection::refresh);
    return section;
}

/*
 * Mirrors the model's list of problems as warning rows and hides itself while the list is empty.
 * make() shows the current problems once and repeats that on each problemsChanged.
 */
#include "UI/Settings/ProblemsSection.h"

#include "App/AppModel.h"
#include "UI/Settings/SettingsContext.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/WarningNote.h"

#include <QVBoxLayout>

ProblemsSection::ProblemsSection(QWidget* parent)
    : QWidget(parent)
    , m_group(SettingsGroup::filling(*this, std::nullopt))
{
    // An explicitly hidden child stays hidden when its parent is shown, so an empty section does
    // not appear with the window.
    hide();
}

void ProblemsSection::setProblems(const QStringList& problems)
{
    // Comes before the comparison, so the visibility is right even when the list is unchanged and
    // the rows are kept.
    setVisible(!problems.isEmpty());
    if (problems == m_problems)
        return;
    m_problems = problems;
    while (QLayoutItem* item = m_group->rows().takeAt(0)) {
        // Deleting the layout item alone would leave the row's widget in the box.
        delete item->widget();
        delete item;
    }
    for (const QString& problem : problems) {
        auto* row = new WarningNote(WarningNote::Size::normal, &m_group->box());
        row->setNote(problem);
        m_group->addRow(row);
    }
}

ProblemsSection* ProblemsSection::make(const SettingsContext& context, QWidget* parent)
{
    auto* section = new ProblemsSection(parent);
    AppModel* model = &context.model;
    connect(model, &AppModel::problemsChanged, section, [section, model] { section->setProblems(model->problems()); });
    section->setProblems(model->problems());
    return section;
}

#include "UI/Settings/ProblemsSection.h"

#include "App/AppModel.h"
#include "UI/FoldView/Symbols.h"
#include "UI/Settings/SettingsContext.h"
#include "UI/Settings/SettingsGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The warning colour of the problem symbol, the same in both schemes.
const QColor warning(232, 160, 0);

} // namespace

ProblemsSection::ProblemsSection(QWidget* parent)
    : QWidget(parent)
    , m_group(new SettingsGroup(std::nullopt, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
    hide();
}

void ProblemsSection::setProblems(const QStringList& problems)
{
    setVisible(!problems.isEmpty());
    if (problems == m_problems)
        return;
    m_problems = problems;
    while (QLayoutItem* item = m_group->rows().takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& problem : problems) {
        auto* row = new QWidget(&m_group->box());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* symbol = new SymbolView(QStringLiteral("exclamationmark.triangle"), QSize(16, 16), row);
        symbol->setColour(warning);
        line->addWidget(symbol, 0, Qt::AlignTop);
        auto* text = new QLabel(row);
        text->setTextFormat(Qt::PlainText);
        text->setText(problem);
        text->setWordWrap(true);
        text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        line->addWidget(text, 1);
        row->setAccessibleName(problem);
        m_group->addRow(row);
        row->show();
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

#include "UI/Settings/SettingsView.h"

#include "UI/Settings/GeneralSection.h"
#include "UI/Settings/ProblemsSection.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/SettingsText.h"

#include <QLabel>

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace
{

QVBoxLayout* addColumn(QHBoxLayout& row, QWidget* parent)
{
    if (row.count() > 0) {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setForegroundRole(QPalette::Mid);
        row.addWidget(line);
    }
    auto* column = new QWidget(parent);
    column->setFixedWidth(SettingsView::columnWidth);
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(18);
    row.addWidget(column, 0, Qt::AlignTop);
    return sections;
}

// A section whose settings this version cannot change from here yet.
QWidget* placeholder(const QString& title, QWidget* parent)
{
    auto* group = new SettingsGroup(title, parent);
    group->addRow(SettingsText::caption(QStringLiteral("Not in this version yet."), &group->box()));
    return group;
}

} // namespace

SettingsView::SettingsView(const SettingsContext& context, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QVBoxLayout* first = addColumn(*row, this);
    m_problems = ProblemsSection::make(context, this);
    first->addWidget(m_problems);
    first->addWidget(placeholder(QStringLiteral("Desktop"), this));
    m_general = GeneralSection::make(context, this);
    first->addWidget(m_general);

    QVBoxLayout* second = addColumn(*row, this);
    second->addWidget(placeholder(QStringLiteral("Folds and Portals"), this));

    QVBoxLayout* third = addColumn(*row, this);
    third->addWidget(placeholder(QStringLiteral("Tidying"), this));
    third->addWidget(placeholder(QStringLiteral("Privacy"), this));

    for (QVBoxLayout* column : { first, second, third })
        column->addStretch();
}

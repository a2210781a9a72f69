/*
 * Builds a row of fixed-width columns and fills each with sections. Each section comes from its
 * own make() with the same context, and the view keeps plain pointers for its accessors while Qt's
 * parent ownership deletes the widgets. Adding a section to a column's layout moves it from this
 * view to that column's widget.
 */
#include "UI/Settings/SettingsView.h"

#include "UI/Settings/DesktopSection.h"
#include "UI/Settings/FoldsSection.h"
#include "UI/Settings/GeneralSection.h"
#include "UI/Settings/PrivacySection.h"
#include "UI/Settings/ProblemsSection.h"
#include "UI/Settings/TidySection.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace
{

// Returns the layout inside the new column, where the caller adds sections. The line goes in only
// when the row already has an item, so three calls give column, line, column, line, column.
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
    m_desktop = DesktopSection::make(context, this);
    first->addWidget(m_desktop);
    m_general = GeneralSection::make(context, this);
    first->addWidget(m_general);

    QVBoxLayout* second = addColumn(*row, this);
    m_folds = FoldsSection::make(context, this);
    second->addWidget(m_folds);

    QVBoxLayout* third = addColumn(*row, this);
    m_tidy = TidySection::make(context, this);
    third->addWidget(m_tidy);
    m_privacy = PrivacySection::make(context, this);
    third->addWidget(m_privacy);

    // The stretch has to follow the last section, so that spare height gathers below the sections
    // instead of between them.
    for (QVBoxLayout* column : { first, second, third })
        column->addStretch();
}

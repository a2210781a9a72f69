/*
 * Lists the fold shortcuts as recorder rows, followed by fixed explanatory texts. The widget reads
 * its rows through one callback and passes a recorder's request to another; make binds both to the
 * model and has refresh run when the shortcuts change.
 */
#include "UI/Settings/FoldsSection.h"

#include "App/AppModel.h"
#include "UI/Settings/SettingsContext.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/SettingsText.h"
#include "UI/Settings/ShortcutRecorder.h"

#include <QLabel>

// m_rows is filled by calling m_current, which works because m_current is declared first and
// members are initialized in that order. The callback must not be empty.
FoldsSection::FoldsSection(
    std::function<FoldsRows()> current, std::function<void(const RecorderRow& row)> record, QWidget* parent)
    : QWidget(parent)
    , m_current(std::move(current))
    , m_record(std::move(record))
    , m_rows(m_current())
{
    SettingsGroup* group = SettingsGroup::filling(*this, FoldsRows::title);
    QWidget* box = &group->box();
    for (qsizetype i = 0; i < m_rows.recorders.size(); ++i) {
        auto* recorder = new ShortcutRecorder([this](const RecorderRow& row) { m_record(row); }, box);
        m_recorders.append(recorder);
        group->addRow(recorder);
        // The first one brings the folds forward, which wants a word on how they go back.
        if (i == 0)
            group->addRow(SettingsText::caption(FoldsRows::raiseCaption, box));
    }
    group->addRow(SettingsText::explained(FoldsRows::foldTitle, FoldsRows::foldText, box));
    group->addRow(SettingsText::explained(FoldsRows::portalTitle, FoldsRows::portalText, box));
    group->addRow(SettingsText::caption(FoldsRows::createCaption(), box));
    refresh();
}

void FoldsSection::refresh()
{
    m_rows = m_current();
    // The recorders stay those made on construction; one without a matching row gets a
    // default-built row.
    for (qsizetype i = 0; i < m_recorders.size(); ++i)
        m_recorders[i]->setRow(m_rows.recorders.value(i));
}

FoldsSection* FoldsSection::make(const SettingsContext& context, QWidget* parent)
{
    // The callbacks keep this pointer, so the model must outlive the section.
    AppModel* model = &context.model;
    auto* section = new FoldsSection([model] { return FoldsRows::of(ShortcutRecorder::stateOf(*model)); },
        [model](const RecorderRow& row) { ShortcutRecorder::press(*model, row); }, parent);
    ShortcutRecorder::follow(*model, section, [section] { section->refresh(); });
    return section;
}

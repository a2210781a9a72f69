/*
 * Draws one RecorderRow and hands that same row to the press callback on a click. The static
 * functions tie recorders to the model: stateOf() gathers what they read, press() turns a row's
 * command into a model call, and follow() reports later changes.
 */
#include "UI/Settings/ShortcutRecorder.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "UI/LiteralTitle.h"
#include "UI/Settings/SettingsText.h"
#include "UI/Settings/WarningNote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShortcutRecorder::ShortcutRecorder(std::function<void(const RecorderRow& row)> press, QWidget* parent)
    : QWidget(parent)
    , m_press(std::move(press))
    , m_label(new QLabel(this))
    , m_prompt(SettingsText::caption(RecorderRow::prompt, this))
    , m_button(new QPushButton(this))
    , m_note(new WarningNote(WarningNote::Size::callout, this))
    , m_error(new WarningNote(WarningNote::Size::callout, this))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto* line = new QHBoxLayout;
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    // The prompt keeps its natural width on one line; the label has the stretch and wraps in what
    // is left.
    m_prompt->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_prompt->setWordWrap(false);
    // Inside a dialog, an auto-default button could be pressed by Enter in another control.
    m_button->setAutoDefault(false);
    line->addWidget(m_label, 1);
    line->addWidget(m_prompt, 0, Qt::AlignVCenter);
    line->addWidget(m_button, 0, Qt::AlignVCenter);
    rows->addLayout(line);
    rows->addWidget(m_note);
    rows->addWidget(m_error);
    // The row the button was drawn from decides what it does, not the state at the click.
    connect(m_button, &QPushButton::clicked, this, [this] { m_press(m_row); });
}

// Replaces the stored row together with everything drawn from it, so the click handler passes on
// what the user sees. A note or error without a value hides its line.
void ShortcutRecorder::setRow(const RecorderRow& row)
{
    m_row = row;
    m_label->setText(row.label);
    m_prompt->setVisible(row.recording);
    m_button->setText(literalTitle(row.buttonTitle));
    m_button->setAccessibleName(row.buttonName);
    m_note->setNote(row.note);
    m_error->setNote(row.error);
}

// The combinations start empty and are then filled in, one display string for each role.
RecorderState ShortcutRecorder::stateOf(const AppModel& model)
{
    RecorderState state { model.recording(), model.hotKeyNote(), model.hotKeyErrors(), {} };
    for (const HotKeyRole role : HotKeyRoles::all)
        state.combos.insert(role, model.combo(role).displayString());
    return state;
}

// Any command other than start stops the recording; stopping needs no role, so the row's role is
// ignored then.
void ShortcutRecorder::press(AppModel& model, const RecorderRow& row)
{
    if (row.command == RecorderCommand::start)
        model.startRecordingHotKey(row.role);
    else
        model.stopRecordingHotKey();
}

// `receiver` is the context of each connection, so the calls end when it is destroyed. A change
// that sends several of these signals calls `refresh` once for each.
void ShortcutRecorder::follow(AppModel& model, QObject* receiver, const std::function<void()>& refresh)
{
    for (const auto changed :
        { &AppModel::recordingChanged, &AppModel::hotKeyNoteChanged, &AppModel::hotKeyErrorsChanged })
        connect(&model, changed, receiver, refresh);
    for (const auto changed : SettingsStore::hotKeySignals)
        connect(&model.settings(), changed, receiver, refresh);
}

/*
 * Builds the desktop settings as a widget that knows its data only through the callbacks in
 * DesktopActions. A click calls an action, and refresh then reads the state back through current
 * and puts it into the controls. The static make supplies actions bound to the model and its
 * settings, connects their change signals to the same refresh, and adds a poll that rereads the
 * permission.
 */
#include "UI/Settings/DesktopSection.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "UI/FoldView/Symbols.h"
#include "UI/Settings/PermissionPoll.h"
#include "UI/Settings/SettingsContext.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/SettingsText.h"
#include "UI/Settings/ShortcutRecorder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The symbols' colours, the same in both schemes.
const QColor grantedColour(52, 168, 83);
const QColor missingColour(232, 160, 0);

// In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press one
// of these by accident.
QPushButton* button(const QString& title, QWidget* parent)
{
    auto* made = new QPushButton(title, parent);
    made->setAutoDefault(false);
    return made;
}

} // namespace

// The current action must be set, since it is called here and in refresh; calling an empty
// std::function throws. The others are called when their control is used.
DesktopSection::DesktopSection(DesktopActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    SettingsGroup* group = SettingsGroup::filling(*this, DesktopRows::title);
    QWidget* box = &group->box();

    m_rows = m_actions.current();
    // The number of recorders is settled here, by the first reading; refresh updates these and
    // adds or removes none.
    for (qsizetype i = 0; i < m_rows.recorders.size(); ++i) {
        auto* recorder = new ShortcutRecorder([this](const RecorderRow& row) { m_actions.record(row); }, box);
        m_recorders.append(recorder);
        group->addRow(recorder);
    }
    m_hideWidgets = new QCheckBox(DesktopRows::hideWidgetsTitle, box);
    group->addRow(m_hideWidgets);
    group->addRow(SettingsText::caption(DesktopRows::widgetsCaption, box));
    m_doubleClick = new QCheckBox(DesktopRows::doubleClickTitle, box);
    group->addRow(m_doubleClick);

    // The Accessibility rows: the state, then, while access is missing, why and how to get it.
    m_access = new QWidget(box);
    auto* access = new QVBoxLayout(m_access);
    access->setContentsMargins(0, 0, 0, 0);
    auto* state = new QHBoxLayout;
    auto* title = new QLabel(AccessibilityRows::title, m_access);
    title->setTextFormat(Qt::PlainText);
    // The stretch of 1 gives the title the spare width, which pushes symbol and status to the far
    // edge.
    state->addWidget(title, 1);
    m_granted = new SymbolView(QStringLiteral("checkmark.circle.fill"), QSize(14, 14), m_access);
    m_granted->setColour(grantedColour);
    m_missing = new SymbolView(QStringLiteral("exclamationmark.triangle"), QSize(14, 14), m_access);
    m_missing->setColour(missingColour);
    m_status = new QLabel(m_access);
    m_status->setTextFormat(Qt::PlainText);
    QFont callout = m_status->font();
    callout.setPointSizeF(callout.pointSizeF() - 1);
    m_status->setFont(callout);
    state->addWidget(m_granted, 0, Qt::AlignVCenter);
    state->addWidget(m_missing, 0, Qt::AlignVCenter);
    state->addWidget(m_status, 0, Qt::AlignVCenter);
    access->addLayout(state);
    // Explanation and buttons share one widget, so refresh can show or hide them together.
    m_help = new QWidget(m_access);
    auto* help = new QVBoxLayout(m_help);
    help->setContentsMargins(0, 0, 0, 0);
    help->addWidget(SettingsText::caption(AccessibilityRows::explanation, m_help));
    auto* buttons = new QHBoxLayout;
    m_request = button(AccessibilityRows::request, m_help);
    m_openSettings = button(AccessibilityRows::openSettings, m_help);
    buttons->addWidget(m_request);
    buttons->addWidget(m_openSettings);
    buttons->addStretch();
    help->addLayout(buttons);
    access->addWidget(m_help);
    group->addRow(m_access);

    // Only a user's click writes: showing a value never does.
    connect(m_hideWidgets, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setHideWidgets(on);
        refresh();
    });
    connect(m_doubleClick, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setDoubleClick(on);
        refresh();
    });
    connect(m_request, &QPushButton::clicked, this, [this] { m_actions.requestAccess(); });
    connect(m_openSettings, &QPushButton::clicked, this, [this] { m_actions.openAccessibilitySettings(); });
    refresh();
}

void DesktopSection::refresh()
{
    m_rows = m_actions.current();
    for (qsizetype i = 0; i < m_recorders.size(); ++i)
        m_recorders[i]->setRow(m_rows.recorders.value(i));
    m_hideWidgets->setChecked(m_rows.hideWidgets);
    m_doubleClick->setChecked(m_rows.doubleClick);
    // No access rows means that the whole block is hidden. The not-granted rows below then merely
    // give the hidden labels something to read, sparing a check on each line.
    m_access->setVisible(m_rows.access.has_value());
    const AccessibilityRows access = m_rows.access.value_or(AccessibilityRows::of(false));
    m_granted->setVisible(access.granted);
    m_missing->setVisible(!access.granted);
    m_status->setText(access.status);
    m_help->setVisible(access.explains());
}

// The callbacks keep plain pointers to the model and its settings, so both must outlive the
// section. The parent given here owns the section, and the section owns the poll.
DesktopSection* DesktopSection::make(const SettingsContext& context, QWidget* parent)
{
    AppModel* model = &context.model;
    SettingsStore* settings = &model->settings();
    // Copied, because the callback outlives this call and the context is just a reference.
    const std::function<void()> openSettings = context.openAccessibilitySettings;
    auto* section = new DesktopSection(
        {
            .current =
                [model, settings] {
                    return DesktopRows::of(ShortcutRecorder::stateOf(*model), settings->hideWidgets(),
                        settings->doubleClickEnabled(), model->accessibilityTrusted());
                },
            .record = [model](const RecorderRow& row) { ShortcutRecorder::press(*model, row); },
            .setHideWidgets = [model](bool on) { model->setHideWidgets(on); },
            .setDoubleClick =
                [model, settings](bool on) {
                    settings->setDoubleClickEnabled(on);
                    model->refreshPermissions();
                },
            // This desktop shows no prompt of its own: asking is reading the permission again.
            .requestAccess = [model] { model->refreshPermissions(); },
            .openAccessibilitySettings =
                [openSettings] {
                    if (openSettings)
                        openSettings();
                },
        },
        parent);

    // The poll belongs to the request buttons: it runs only while they show and the window is open.
    section->m_poll = new PermissionPoll({ .shouldRun =
                                                 [model, settings] {
                                                     return AccessibilityRows::polls(model->settingsOpen(),
                                                         settings->doubleClickEnabled(), model->accessibilityTrusted());
                                                 },
                                             .reread = [model] { model->refreshPermissions(); } },
        context.scheduler, section);
    // The poll is a child that may be deleted before the section's connections are gone, so the
    // handler checks that it still exists.
    const QPointer<PermissionPoll> poll = section->m_poll;
    // One handler serves the shortcuts, the permission and both settings: the rows are read
    // afresh, then the poll is told, since the values its shouldRun depends on may have changed.
    const auto follow = [section, poll] {
        section->refresh();
        if (poll)
            poll->update();
    };
    ShortcutRecorder::follow(*model, section, follow);
    connect(model, &AppModel::accessibilityTrustedChanged, section, follow);
    // Both signals have the same type, so one loop can connect them.
    for (const auto changed : { &SettingsStore::hideWidgetsChanged, &SettingsStore::doubleClickEnabledChanged })
        connect(settings, changed, section, follow);
    // Opening or closing the settings concerns the poll alone, so this goes straight to it and the
    // rows are not read again.
    connect(model, &AppModel::settingsOpenChanged, section->m_poll, &PermissionPoll::restart);
    // No signal has arrived yet, so the poll is brought in line with the present state by hand.
    section->m_poll->update();
    return section;
}

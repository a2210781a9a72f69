/*
 * Builds the controls for launch at login and for updates, and redraws them from one snapshot of
 * rows. make() binds the actions to the model, its settings and the updater; the constructor lays
 * the controls out and calls refresh() once. From then on a click runs an action and then
 * refresh(), while a change signal from the bound objects goes to refresh() alone. refresh() keeps
 * the snapshot in m_rows, where the update button later finds its command.
 */
#include "UI/Settings/GeneralSection.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "App/UpdateChecker.h"
#include "UI/LiteralTitle.h"
#include "UI/Settings/SettingsContext.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/SettingsText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{

// A null `updates` is accepted: hasUpdater, busy, the offered version and the message then keep
// the defaults of GeneralInputs, and the host comes from the built-in origin.
GeneralInputs inputs(AppModel& model, const UpdateChecker* updates)
{
    GeneralInputs read;
    read.launchAtLogin = model.launchAtLogin();
    read.launchAtLoginNote = model.launchAtLoginNote();
    read.checkForUpdates = model.settings().checkForUpdates();
    read.installUpdates = model.settings().installUpdates();
    read.currentVersion = UpdateChecker::currentVersion();
    read.updateHost = updates ? updates->origin().host : UpdateOrigin::builtIn().host;
    if (updates) {
        read.hasUpdater = true;
        // With nothing on offer the version keeps its default; available() is dereferenced only
        // after this test.
        if (updates->available())
            read.offeredVersion = updates->available()->version;
        read.busy = updates->busy();
        read.message = updates->message();
    }
    return read;
}

} // namespace

GeneralSection::GeneralSection(GeneralActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    SettingsGroup* group = SettingsGroup::filling(*this, GeneralRows::title);
    QWidget* box = &group->box();

    m_launchAtLogin = new QCheckBox(GeneralRows::launchAtLoginTitle, box);
    m_loginNote = SettingsText::caption({}, box);
    m_check = new QCheckBox(GeneralRows::checkTitle, box);
    m_install = new QCheckBox(GeneralRows::installTitle, box);
    m_version = new QLabel(box);
    m_version->setTextFormat(Qt::PlainText);
    m_updateButton = new QPushButton(box);
    // In a dialog Qt would otherwise let Enter, pressed in another control, trigger this button.
    m_updateButton->setAutoDefault(false);
    m_message = SettingsText::caption({}, box);
    m_explanation = SettingsText::caption({}, box);

    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(m_version, 1);
    versionRow->addWidget(m_updateButton);
    group->addRow(m_launchAtLogin);
    group->addRow(m_loginNote);
    group->addRow(m_check);
    group->addRow(m_install);
    group->addRow(versionRow);
    group->addRow(m_message);
    group->addRow(m_explanation);

    // Only a user's click writes: showing a value never does.
    connect(m_launchAtLogin, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setLaunchAtLogin(on);
        refresh();
    });
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setCheckForUpdates(on);
        refresh();
    });
    connect(m_install, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setInstallUpdates(on);
        refresh();
    });
    connect(m_updateButton, &QPushButton::clicked, this, [this] {
        // The command comes from the rows last shown, so a click does what the button's title said
        // even if the updater has moved on since. Newer rows are fetched only afterwards.
        if (m_rows.button)
            m_actions.update(m_rows.button->command);
        refresh();
    });
    refresh();
}

void GeneralSection::refresh()
{
    // A single call of current() feeds all the controls, so they describe the same moment.
    const GeneralRows rows = m_actions.current();
    m_rows = rows;
    m_launchAtLogin->setChecked(rows.launchAtLogin);
    m_loginNote->setText(rows.loginNote.value_or(QString()));
    // Hidden rather than left blank, so that the layout gives an absent note no space.
    m_loginNote->setVisible(rows.loginNote.has_value());
    m_check->setChecked(rows.checkForUpdates);
    m_install->setChecked(rows.installUpdates);
    m_install->setEnabled(rows.installEnabled);
    m_version->setText(rows.version);
    m_updateButton->setVisible(rows.button.has_value());
    // Without a button in the rows the hidden button keeps its old title; m_rows.button is empty
    // then too, so a click would send no command.
    if (rows.button) {
        m_updateButton->setText(literalTitle(rows.button->title));
        m_updateButton->setEnabled(rows.button->enabled);
    }
    m_message->setText(rows.message.value_or(QString()));
    m_message->setVisible(rows.message.has_value());
    m_explanation->setText(rows.explanation);
}

// The actions keep plain pointers to the model and its settings, so both must outlive the section.
// The updater is held through a QPointer, which turns null when it is destroyed; from then on
// inputs() takes its path without an updater.
GeneralSection* GeneralSection::make(const SettingsContext& context, QWidget* parent)
{
    AppModel* model = &context.model;
    SettingsStore* settings = &model->settings();
    const QPointer<UpdateChecker> updates(context.updates);
    auto* section
        = new GeneralSection({
                                 .current = [model, updates] { return GeneralRows::of(inputs(*model, updates)); },
                                 .setLaunchAtLogin = [model](bool on) { model->setLaunchAtLogin(on); },
                                 .setCheckForUpdates = [settings](bool on) { settings->setCheckForUpdates(on); },
                                 .setInstallUpdates = [settings](bool on) { settings->setInstallUpdates(on); },
                                 // Straight to the updater: the rows show how it goes, and no alert opens.
                                 .update =
                                     [updates](UpdateCommand command) {
                                         if (!updates)
                                             return;
                                         // Only check is tested for and anything else installs, so
                                         // a further UpdateCommand would end in install() unless
                                         // it gets its own branch.
                                         if (command == UpdateCommand::check)
                                             updates->check(true);
                                         else
                                             updates->install();
                                     },
                             },
            parent);
    // The signals in one such list must share a signature, since the loop deduces a single member
    // pointer type. With the section as receiver, the connections end when it is destroyed.
    for (const auto changed : { &AppModel::launchAtLoginChanged, &AppModel::launchAtLoginNoteChanged })
        connect(model, changed, section, &GeneralSection::refresh);
    for (const auto changed : { &SettingsStore::checkForUpdatesChanged, &SettingsStore::installUpdatesChanged })
        connect(settings, changed, section, &GeneralSection::refresh);
    if (updates)
        for (const auto changed :
            { &UpdateChecker::availableChanged, &UpdateChecker::busyChanged, &UpdateChecker::messageChanged })
            connect(updates, changed, section, &GeneralSection::refresh);
    return section;
}

/*
 * Shows the blur and privacy switches and, while privacy is on, a list of applications with a
 * remove button each. refresh() takes a snapshot of rows, sets the fixed controls from it and
 * rebuilds the list only if the applications differ. The two switches refresh after their action,
 * whereas removing or adding an application relies on the change signals that make() connects to
 * refresh(). make() fills in chooseApps after construction, because that action needs the finished
 * section.
 */
#include "UI/Settings/PrivacySection.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "UI/FileIcons.h"
#include "UI/Settings/AppChooser.h"
#include "UI/Settings/SettingsContext.h"
#include "UI/Settings/SettingsGroup.h"
#include "UI/Settings/SettingsText.h"
#include "UI/Settings/SymbolButton.h"
#include "UI/Settings/WarningNote.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

PrivacySection::PrivacySection(PrivacyActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    SettingsGroup* group = SettingsGroup::filling(*this, PrivacyRows::title);
    QWidget* box = &group->box();

    m_blur = new QCheckBox(PrivacyRows::blurTitle, box);
    group->addRow(m_blur);
    m_enabled = new QCheckBox(PrivacyRows::enabledTitle, box);
    group->addRow(m_enabled);

    // While privacy is on: the listed applications, "Add App…" and the note of the last addition.
    m_list = new QWidget(box);
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    // The application rows have a layout of their own, so refresh() can empty it without touching
    // the button and the note below.
    m_appRows = new QVBoxLayout;
    m_appRows->setSpacing(2);
    list->addLayout(m_appRows);
    m_addApp = new QPushButton(PrivacyRows::addApp, m_list);
    m_addApp->setAutoDefault(false);
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(m_addApp);
    addLine->addStretch();
    list->addLayout(addLine);
    m_note = new WarningNote(WarningNote::Size::callout, m_list);
    list->addWidget(m_note);
    group->addRow(m_list);

    group->addRow(SettingsText::explained(PrivacyRows::focusTitle, PrivacyRows::focusText(), box));
    group->addRow(SettingsText::explained(PrivacyRows::shortcutsTitle, PrivacyRows::shortcutsText(), box));
    group->setFooter(PrivacyRows::footer);

    connect(m_blur, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setBlur(on);
        refresh();
    });
    connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
        m_actions.setEnabled(on);
        refresh();
    });
    // m_actions is read at the click, not here, so make() can still set chooseApps after the
    // constructor. It must be set by then: calling an empty std::function throws.
    connect(m_addApp, &QPushButton::clicked, this, [this] { m_actions.chooseApps(); });
    refresh();
}

// Walks the layout rather than the children of m_list, since rows taken out by refresh() stay
// children until their deferred deletion.
QList<QToolButton*> PrivacySection::removeButtons() const
{
    QList<QToolButton*> buttons;
    for (int i = 0; i < m_appRows->count(); ++i)
        if (QWidget* row = m_appRows->itemAt(i)->widget())
            buttons.append(row->findChild<QToolButton*>());
    return buttons;
}

void PrivacySection::refresh()
{
    const PrivacyRows rows = m_actions.current();
    // The count also makes sure the layout really holds these rows. With the same two applications
    // before and after, and two rows in the layout, the list is left alone and a focused remove
    // button keeps its focus.
    const bool sameApps = rows.apps == m_rows.apps && m_appRows->count() == rows.apps.size();
    m_rows = rows;
    m_blur->setChecked(rows.blur);
    m_enabled->setChecked(rows.enabled);
    m_list->setVisible(rows.enabled);
    m_note->setNote(rows.note);
    if (sameApps)
        return;
    // A row may be the one whose button removed it: it goes once that call is over.
    while (QLayoutItem* item = m_appRows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so the two are
        // disposed of separately.
        delete item;
    }
    // Links the tab order step by step. For applications A and B it runs from the switch to A's
    // remove button, to B's, to "Add App…"; with an empty list the switch leads straight to "Add
    // App…".
    QWidget* previous = m_enabled;
    for (const PrivacyRow& app : rows.apps) {
        auto* row = new QWidget(m_list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        if (app.icon) {
            auto* icon = new QLabel(row);
            icon->setPixmap(FileIcons::forApplication(*app.icon).pixmap(QSize(20, 20)));
            icon->setFixedSize(20, 20);
            line->addWidget(icon);
        }
        auto* name = new QLabel(row);
        // A name that happens to contain markup is shown as it is written.
        name->setTextFormat(Qt::PlainText);
        name->setText(app.name);
        line->addWidget(name, 1);
        auto* remove = new SymbolButton(QStringLiteral("minus.circle"), 28, row);
        remove->setAccessibleName(app.removeName);
        remove->setToolTip(app.removeName);
        // By identifier, never by the name it shows: two applications may share one.
        connect(remove, &QToolButton::clicked, this, [this, id = app.id] { m_actions.remove(id); });
        line->addWidget(remove);
        m_appRows->addWidget(row);
        // The keyboard visits the rows where they show: after the switch, before "Add App…".
        setTabOrder(previous, remove);
        previous = remove;
    }
    setTabOrder(previous, m_addApp);
}

PrivacySection* PrivacySection::make(const SettingsContext& context, QWidget* parent)
{
    AppModel* model = &context.model;
    SettingsStore* settings = &model->settings();
    // Copied, so the actions do not depend on the context once make() has returned.
    const std::function<DesktopAppIndex()> applications = context.applications;
    auto* section = new PrivacySection(
        {
            .current =
                [model, settings, applications] {
                    // The installed applications are read once a drawing, and only when it lists any.
                    std::optional<DesktopAppIndex> index;
                    return PrivacyRows::of(settings->blurFolds(), settings->privacyEnabled(), settings->privacyApps(),
                        model->privacyNote(), [&](const QString& id) -> std::optional<InstalledApp> {
                            // If three identifiers are looked up, the first one reads the
                            // applications and the other two reuse that index. It ends with this
                            // call, so a later refresh() does not work from an old list.
                            if (!index)
                                index = applications();
                            const DesktopApp* app = index->find(id);
                            // A listed application need not be installed: the lookup then returns
                            // nothing, and PrivacyRows::of has to form the row without it.
                            if (!app)
                                return std::nullopt;
                            return InstalledApp { app->name, app->icon };
                        });
                },
            .setBlur = [settings](bool on) { settings->setBlurFolds(on); },
            .setEnabled = [model](bool on) { model->setPrivacyEnabled(on); },
            .remove = [model](const QString& id) { model->removePrivacyApp(id); },
            .chooseApps = {},
        },
        parent);
    // The folds go down first, also when the chooser is then cancelled.
    section->m_actions.chooseApps = [model, section, applications] {
        model->lowerFolds();
        // The chooser gets an index read at this moment. It deletes itself on closing, so no
        // pointer to it is kept.
        auto* chooser = new AppChooser(applications(), section->window());
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        // The choice arrives later, through this signal, with the model as receiver. The QPointer
        // is tested again for each application, so nothing more is added if the model goes midway.
        connect(chooser, &AppChooser::chosen, model, [model = QPointer<AppModel>(model)](const QList<QUrl>& chosen) {
            for (const QUrl& application : chosen)
                if (model)
                    model->addPrivacyApp(application);
        });
        chooser->open();
    };
    // The remove buttons and the chooser do not call refresh() themselves, so what they change
    // shows through these signals.
    for (const auto changed :
        { &SettingsStore::blurFoldsChanged, &SettingsStore::privacyEnabledChanged, &SettingsStore::privacyAppsChanged })
        connect(settings, changed, section, &PrivacySection::refresh);
    connect(model, &AppModel::privacyNoteChanged, section, &PrivacySection::refresh);
    return section;
}

/*
 * Turns application state into the panel's content and reports when that content changes.
 * watching() builds a model whose reader calls factsOf(), and connects the signals of the
 * application model, the settings and the updater to update(). Each signal leads to a complete new
 * reading, not a partial change, so the slot needs to know nothing about which value moved.
 */
#include "UI/MenuBar/StatusPanelModel.h"

#include "App/AppModel.h"
#include "App/SettingsStore.h"
#include "App/UpdateChecker.h"

#include <QPointer>

// m_content is initialised by calling m_read, which works because m_read is declared first in the
// class; swapping the two members would call the reader before it exists. The reader must not be
// empty.
StatusPanelModel::StatusPanelModel(Reader read, QObject* parent)
    : QObject(parent)
    , m_read(std::move(read))
    , m_content(StatusPanelContent::of(m_read()))
{
}

StatusPanelModel* StatusPanelModel::watching(
    AppModel& model, UpdateChecker* updates, BundleInfo bundle, QObject* parent)
{
    // The application model is captured as a plain pointer and must outlive the reader's use. The
    // updater is held by a QPointer, which turns null when it is destroyed, so later readings
    // report no updater.
    auto* panelModel
        = new StatusPanelModel([model = &model, updates = QPointer(updates),
                                   bundle = std::move(bundle)] { return factsOf(*model, updates.data(), bundle); },
            parent);
    // The fold rows follow every fold's items.
    connect(&model, &AppModel::itemsChanged, panelModel, &StatusPanelModel::update);
    for (const auto signal : { &AppModel::foldsChanged, &AppModel::problemsChanged, &AppModel::desktopReadErrorChanged,
             &AppModel::iconsHiddenChanged, &AppModel::widgetsHiddenChanged, &AppModel::foldsHiddenChanged,
             &AppModel::foldsHiddenByTriggerChanged, &AppModel::foldsRaisedChanged, &AppModel::undoableBatchIDChanged,
             &AppModel::undoableCountChanged })
        connect(&model, signal, panelModel, &StatusPanelModel::update);
    for (const auto signal : { &SettingsStore::layoutsChanged, &SettingsStore::savedLayoutsChanged })
        connect(&model.settings(), signal, panelModel, &StatusPanelModel::update);
    for (const auto signal : SettingsStore::hotKeySignals)
        connect(&model.settings(), signal, panelModel, &StatusPanelModel::update);
    if (updates)
        for (const auto signal : { &UpdateChecker::availableChanged, &UpdateChecker::busyChanged })
            connect(updates, signal, panelModel, &StatusPanelModel::update);
    return panelModel;
}

StatusPanelFacts StatusPanelModel::factsOf(AppModel& model, const UpdateChecker* updates, const BundleInfo& bundle)
{
    const SettingsStore& settings = model.settings();
    StatusPanelFacts facts {
        .folds = model.folds(),
        .items = model.items(),
        .problems = model.problems(),
        .desktopReadError = model.desktopReadError().has_value(),
        .iconsHidden = model.iconsHidden(),
        .widgetsHidden = model.widgetsHidden(),
        .foldsHidden = model.foldsHidden(),
        .foldsHiddenByTrigger = model.foldsHiddenByTrigger(),
        .foldsRaised = model.foldsRaised(),
        .anyFoldCollapsed = model.anyFoldCollapsed(),
        .undoable = model.undoableBatchID().has_value(),
        .undoableCount = model.undoableCount(),
        .layouts = settings.layouts(),
        .savedLayoutNames = settings.savedLayouts().keys(),
        .hotKeys = {},
        .hasUpdater = updates != nullptr,
        .offeredVersion = {},
        .updaterBusy = updates && updates->busy(),
        .shortVersion = bundle.shortVersion,
        .buildVersion = bundle.version,
    };
    // Role numbers start at 1 and the array at 0, so role 1 fills slot 0.
    for (const HotKeyRole role : HotKeyRoles::all)
        facts.hotKeys[HotKeyRoles::number(role) - 1] = settings.combo(role);
    // Without an updater or an available update, offeredVersion keeps its empty initial value.
    if (updates && updates->available())
        facts.offeredVersion = updates->available()->version;
    return facts;
}

void StatusPanelModel::update()
{
    StatusPanelContent content = StatusPanelContent::of(m_read());
    // One action may set off several signals; readings that give equal content end here, and the
    // panel is not refreshed for them.
    if (content == m_content)
        return;
    // Stored before the signal, since the panel's slot reads content() while it is being notified.
    m_content = std::move(content);
    Q_EMIT changed();
}

#pragma once

#include "App/StoredSetting.h"
#include "Base/PreferencesDomain.h"
#include "Folds/FoldLayout.h"
#include "Folds/PortalList.h"
#include "HotKeys/HotKeyCombo.h"
#include "HotKeys/HotKeyRole.h"
#include "Tidy/TidyRules.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// Every setting and every piece of remembered state kept between runs, over the application's
// preferences domain. Loaded once when constructed; from then on the values in memory are the
// truth. Every assignment is written at once, equal or not, and announced by the property's
// signal only when the value differs. Nothing here fails the caller: problems are logged.
// Main thread only.
class SettingsStore : public QObject
{
    Q_OBJECT

public:
    using FoldLayouts = QMap<QString, FoldLayout>; // by fold identifier
    using FoldIdentities = QMap<QString, quint64>; // fold name to the inode number of its folder
    using SavedLayouts = QMap<QString, FoldLayouts>; // by layout name

    // The application passes PreferencesDomain::shared("global.vantro.brimcove") and a reader of
    // the screenshot tool's "name" preference; without one, the standard tidy rules use the
    // prefix "Screenshot".
    explicit SettingsStore(
        PreferencesDomain& defaults, const ScreenshotNameSource& screenshotName = {}, QObject* parent = nullptr);

    PreferencesDomain& defaults() const { return m_defaults; }
    // The logger of the storage and the application model.
    static const QLoggingCategory& diagnostics() { return lcApp(); }

    // The combination stored for `role`.
    const HotKeyCombo& combo(HotKeyRole role) const { return hotKeySetting(role).value(); }
    const HotKeyCombo& hotKey() const { return combo(HotKeyRole::hideIcons); }
    const HotKeyCombo& raiseHotKey() const { return combo(HotKeyRole::raiseFolds); }
    const HotKeyCombo& widgetsHotKey() const { return combo(HotKeyRole::hideWidgets); }
    const HotKeyCombo& newFoldHotKey() const { return combo(HotKeyRole::newFold); }
    const HotKeyCombo& expandHotKey() const { return combo(HotKeyRole::expandFolds); }
    const HotKeyCombo& hideFoldsHotKey() const { return combo(HotKeyRole::hideFolds); }
    const HotKeyCombo& alignHotKey() const { return combo(HotKeyRole::alignFolds); }
    bool doubleClickEnabled() const { return m_doubleClickEnabled.value(); }
    const TidyRules& tidyRules() const { return m_tidyRules.value(); }
    bool continuousTidy() const { return m_continuousTidy.value(); }
    const std::optional<QDateTime>& continuousSince() const { return m_continuousSince.value(); }
    const QSet<QString>& continuousBaseline() const { return m_continuousBaseline.value(); }
    const std::optional<QDateTime>& lastSweep() const { return m_lastSweep.value(); }
    const FoldLayouts& layouts() const { return m_layouts.value(); }
    const FoldIdentities& foldIdentities() const { return m_foldIdentities.value(); }
    const SavedLayouts& savedLayouts() const { return m_savedLayouts.value(); }
    const PortalList& portals() const { return m_portals.value(); }
    bool privacyEnabled() const { return m_privacyEnabled.value(); }
    const QStringList& privacyApps() const { return m_privacyApps.value(); }
    bool hideWidgets() const { return m_hideWidgets.value(); }
    bool launchAtLoginOffered() const { return m_launchAtLoginOffered.value(); }
    bool checkForUpdates() const { return m_checkForUpdates.value(); }
    bool installUpdates() const { return m_installUpdates.value(); }
    bool blurFolds() const { return m_blurFolds.value(); }

    // Each hot-key role's change signal, by role number.
    static const std::array<void (SettingsStore::*)(), HotKeyRoles::all.size()> hotKeySignals;

    // Stores `value` for `role`, announced by that role's signal.
    void setCombo(HotKeyRole role, HotKeyCombo value);
    void setHotKey(HotKeyCombo value) { setCombo(HotKeyRole::hideIcons, value); }
    void setRaiseHotKey(HotKeyCombo value) { setCombo(HotKeyRole::raiseFolds, value); }
    void setWidgetsHotKey(HotKeyCombo value) { setCombo(HotKeyRole::hideWidgets, value); }
    void setNewFoldHotKey(HotKeyCombo value) { setCombo(HotKeyRole::newFold, value); }
    void setExpandHotKey(HotKeyCombo value) { setCombo(HotKeyRole::expandFolds, value); }
    void setHideFoldsHotKey(HotKeyCombo value) { setCombo(HotKeyRole::hideFolds, value); }
    void setAlignHotKey(HotKeyCombo value) { setCombo(HotKeyRole::alignFolds, value); }
    void setDoubleClickEnabled(bool value)
    {
        assign(m_doubleClickEnabled, value, &SettingsStore::doubleClickEnabledChanged);
    }
    void setTidyRules(TidyRules value) { assign(m_tidyRules, std::move(value), &SettingsStore::tidyRulesChanged); }
    void setContinuousTidy(bool value) { assign(m_continuousTidy, value, &SettingsStore::continuousTidyChanged); }
    // No date removes the key.
    void setContinuousSince(std::optional<QDateTime> value)
    {
        assign(m_continuousSince, std::move(value), &SettingsStore::continuousSinceChanged);
    }
    void setContinuousBaseline(QSet<QString> value)
    {
        assign(m_continuousBaseline, std::move(value), &SettingsStore::continuousBaselineChanged);
    }
    // No date removes the key.
    void setLastSweep(std::optional<QDateTime> value)
    {
        assign(m_lastSweep, std::move(value), &SettingsStore::lastSweepChanged);
    }
    void setLayouts(FoldLayouts value) { assign(m_layouts, std::move(value), &SettingsStore::layoutsChanged); }
    // Changes the layouts where they are (one entry changed, added, moved or removed), writes them
    // all and announces the change, even when they end up as they were.
    void updateLayouts(const std::function<void(FoldLayouts&)>& change);
    void setFoldIdentities(FoldIdentities value)
    {
        assign(m_foldIdentities, std::move(value), &SettingsStore::foldIdentitiesChanged);
    }
    void setSavedLayouts(SavedLayouts value)
    {
        assign(m_savedLayouts, std::move(value), &SettingsStore::savedLayoutsChanged);
    }
    void setPortals(PortalList value) { assign(m_portals, std::move(value), &SettingsStore::portalsChanged); }
    void setPrivacyEnabled(bool value) { assign(m_privacyEnabled, value, &SettingsStore::privacyEnabledChanged); }
    void setPrivacyApps(QStringList value)
    {
        assign(m_privacyApps, std::move(value), &SettingsStore::privacyAppsChanged);
    }
    void setHideWidgets(bool value) { assign(m_hideWidgets, value, &SettingsStore::hideWidgetsChanged); }
    void setLaunchAtLoginOffered(bool value)
    {
        assign(m_launchAtLoginOffered, value, &SettingsStore::launchAtLoginOfferedChanged);
    }
    void setCheckForUpdates(bool value) { assign(m_checkForUpdates, value, &SettingsStore::checkForUpdatesChanged); }
    void setInstallUpdates(bool value) { assign(m_installUpdates, value, &SettingsStore::installUpdatesChanged); }
    void setBlurFolds(bool value) { assign(m_blurFolds, value, &SettingsStore::blurFoldsChanged); }

Q_SIGNALS:
    void hotKeyChanged();
    void raiseHotKeyChanged();
    void widgetsHotKeyChanged();
    void newFoldHotKeyChanged();
    void expandHotKeyChanged();
    void hideFoldsHotKeyChanged();
    void alignHotKeyChanged();
    void doubleClickEnabledChanged();
    void tidyRulesChanged();
    void continuousTidyChanged();
    void continuousSinceChanged();
    void continuousBaselineChanged();
    void lastSweepChanged();
    void layoutsChanged();
    void foldIdentitiesChanged();
    void savedLayoutsChanged();
    void portalsChanged();
    void privacyEnabledChanged();
    void privacyAppsChanged();
    void hideWidgetsChanged();
    void launchAtLoginOfferedChanged();
    void checkForUpdatesChanged();
    void installUpdatesChanged();
    void blurFoldsChanged();

private:
    template <typename Form>
    void assign(StoredSetting<Form>& setting, typename Form::Value value, void (SettingsStore::*changed)())
    {
        if (setting.assign(std::move(value)))
            Q_EMIT(this->*changed)();
    }

    using HotKey = StoredSetting<SettingForms::Json<HotKeyCombo>>;
    using HotKeys = std::array<HotKey, HotKeyRoles::all.size()>;

    static HotKeys readHotKeys(PreferencesDomain& defaults);
    const HotKey& hotKeySetting(HotKeyRole role) const { return m_hotKeys[HotKeyRoles::number(role) - 1]; }
    using Flag = StoredSetting<SettingForms::Flag>;
    using Date = StoredSetting<SettingForms::OptionalDate>;

    // Read in this order when constructed.
    PreferencesDomain& m_defaults;
    HotKeys m_hotKeys; // by role number
    Flag m_doubleClickEnabled;
    StoredSetting<SettingForms::TidyRulesJson> m_tidyRules;
    Flag m_continuousTidy;
    Date m_continuousSince;
    StoredSetting<SettingForms::StringSet> m_continuousBaseline;
    Date m_lastSweep;
    StoredSetting<SettingForms::Json<FoldLayouts>> m_layouts;
    StoredSetting<SettingForms::Json<FoldIdentities>> m_foldIdentities;
    StoredSetting<SettingForms::Json<SavedLayouts>> m_savedLayouts;
    StoredSetting<SettingForms::Json<PortalList>> m_portals;
    Flag m_privacyEnabled;
    StoredSetting<SettingForms::StringList> m_privacyApps;
    Flag m_hideWidgets;
    Flag m_launchAtLoginOffered;
    StoredSetting<SettingForms::StrictFlag> m_checkForUpdates;
    StoredSetting<SettingForms::StrictFlag> m_installUpdates;
    Flag m_blurFolds;
};

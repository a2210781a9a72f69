/*
 * Builds each setting from its key, fallback and storage form, so all reading happens during
 * construction. Hot keys sit in one array instead of separate members, and a role's number picks
 * both its setting and its signal. Changes pass through StoredSetting, which writes them before
 * the store emits anything.
 */
#include "App/SettingsStore.h"

#include "App/HotKeyTable.h"

#include <utility>

// Entries follow the role numbers: setCombo takes the one at number minus one. A missing last
// entry would be a null member pointer, called when that role's combination changes.
const std::array<void (SettingsStore::*)(), HotKeyRoles::all.size()> SettingsStore::hotKeySignals {
    &SettingsStore::hotKeyChanged,
    &SettingsStore::raiseHotKeyChanged,
    &SettingsStore::widgetsHotKeyChanged,
    &SettingsStore::newFoldHotKeyChanged,
    &SettingsStore::expandHotKeyChanged,
    &SettingsStore::hideFoldsHotKeyChanged,
    &SettingsStore::alignHotKeyChanged,
};

// The strings are the keys of data already stored; renaming one makes the setting start from its
// fallback. `defaults` is held by reference and must outlive the store.
SettingsStore::SettingsStore(PreferencesDomain& defaults, const ScreenshotNameSource& screenshotName, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_hotKeys(readHotKeys(defaults))
    , m_doubleClickEnabled(defaults, QStringLiteral("doubleClickEnabled"), false)
    , m_tidyRules(defaults, QStringLiteral("tidyRules"), TidyRules::standard(screenshotName),
          SettingForms::TidyRulesJson { screenshotName })
    , m_continuousTidy(defaults, QStringLiteral("continuousTidy"), false)
    , m_continuousSince(defaults, QStringLiteral("continuousSince"), std::nullopt)
    , m_continuousBaseline(defaults, QStringLiteral("continuousBaseline"), {})
    , m_lastSweep(defaults, QStringLiteral("lastSweep"), std::nullopt)
    , m_layouts(defaults, QStringLiteral("foldLayouts"), {})
    , m_foldIdentities(defaults, QStringLiteral("foldIdentities"), {})
    , m_savedLayouts(defaults, QStringLiteral("savedLayouts"), {})
    , m_portals(defaults, QStringLiteral("portals"), {})
    , m_privacyEnabled(defaults, QStringLiteral("privacyEnabled"), false)
    , m_privacyApps(defaults, QStringLiteral("privacyApps"), {})
    , m_hideWidgets(defaults, QStringLiteral("hideWidgets"), false)
    , m_launchAtLoginOffered(defaults, QStringLiteral("launchAtLoginOffered"), false)
    , m_checkForUpdates(defaults, QStringLiteral("checkForUpdates"), true)
    , m_installUpdates(defaults, QStringLiteral("installUpdates"), true)
    , m_blurFolds(defaults, QStringLiteral("blurFolds"), false)
{
}

SettingsStore::HotKeys SettingsStore::readHotKeys(PreferencesDomain& defaults)
{
    // StoredSetting cannot be copied, so the index pack builds every element in place inside the
    // returned array.
    return [&]<std::size_t... index>(std::index_sequence<index...>)
    {
        return HotKeys { HotKey(defaults, QString::fromLatin1(HotKeyTable::of(HotKeyRoles::all[index]).settingsKey),
            HotKeyTable::of(HotKeyRoles::all[index]).standard)... };
    }
    (std::make_index_sequence<HotKeyRoles::all.size()>());
}

void SettingsStore::setCombo(HotKeyRole role, HotKeyCombo value)
{
    // Role numbers start at 1 and both arrays at 0: role 3 uses slot 2.
    const std::uint32_t index = HotKeyRoles::number(role) - 1;
    assign(m_hotKeys[index], value, hotKeySignals[index]);
}

void SettingsStore::updateLayouts(const std::function<void(FoldLayouts&)>& change)
{
    // Written first, so slots of layoutsChanged read the new layouts.
    m_layouts.update(change);
    Q_EMIT layoutsChanged();
}

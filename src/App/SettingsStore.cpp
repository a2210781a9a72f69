#include "App/SettingsStore.h"

namespace
{

// Control-Command and the letter's virtual key code on the ANSI layout.
HotKeyCombo controlCommand(std::uint32_t keyCode)
{
    return { keyCode, HotKeyCombo::control | HotKeyCombo::command };
}

} // namespace

SettingsStore::SettingsStore(PreferencesDomain& defaults, const ScreenshotNameSource& screenshotName, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_hotKey(defaults, QStringLiteral("hotKey"), controlCommand(4))
    , m_raiseHotKey(defaults, QStringLiteral("raiseHotKey"), controlCommand(5))
    , m_widgetsHotKey(defaults, QStringLiteral("widgetsHotKey"), controlCommand(13))
    , m_newFoldHotKey(defaults, QStringLiteral("newFoldHotKey"), controlCommand(45))
    , m_expandHotKey(defaults, QStringLiteral("expandHotKey"), controlCommand(14))
    , m_hideFoldsHotKey(defaults, QStringLiteral("hideFoldsHotKey"), controlCommand(38))
    , m_alignHotKey(defaults, QStringLiteral("alignHotKey"), controlCommand(0))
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

void SettingsStore::updateLayouts(const std::function<void(FoldLayouts&)>& change)
{
    m_layouts.update(change);
    Q_EMIT layoutsChanged();
}

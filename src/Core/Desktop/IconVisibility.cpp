/*
 * Hiding stores the old value under the prior key and then writes true; restoring writes that
 * value back and then drops the key. The key's presence is the mark that this application did the
 * hiding, and showing and restoring branch on it. Followers go first in each operation, and each
 * has its own prior key, so one can be restored while another is left alone.
 */
#include "Desktop/IconVisibility.h"

#include "Base/Log.h"
#include "Base/PreferencesDomain.h"

namespace
{

const QString unsetPrior = QStringLiteral("unset");
const QString falsePrior = QStringLiteral("false");

} // namespace

IconVisibility::IconVisibility(
    SystemIconSetting setting, PreferencesDomain& state, QString priorKey, std::vector<IconVisibility> followers)
    : m_setting(std::move(setting))
    , m_state(&state)
    , m_priorKey(std::move(priorKey))
    , m_followers(std::move(followers))
{
}

IconVisibility IconVisibility::icons(PreferencesDomain& state, SystemIconSetting setting)
{
    return IconVisibility(std::move(setting), state, QStringLiteral("iconVisibility.priorValue"),
        { IconVisibility(
            SystemIconSetting::stageManagerIcons(), state, QStringLiteral("stageManagerIconVisibility.priorValue")) });
}

IconVisibility IconVisibility::widgets(PreferencesDomain& state)
{
    return IconVisibility(SystemIconSetting::widgets(), state, QStringLiteral("widgetVisibility.priorValue"),
        { IconVisibility(SystemIconSetting::stageManagerWidgets(), state,
            QStringLiteral("stageManagerWidgetVisibility.priorValue")) });
}

std::optional<bool> IconVisibility::isHidden() const
{
    return m_setting.read();
}

void IconVisibility::setHidden(bool hidden) const
{
    if (!hidden) {
        // Followers are only restored, never forced to false: one that was already hidden before
        // this application hid the rest stays hidden.
        for (const IconVisibility& follower : m_followers)
            follower.restoreIfOwned();
        if (m_state->contains(m_priorKey))
            restoreIfOwned();
        else
            m_setting.write(false);
        return;
    }

    // Placed before the early return below, so the followers are hidden even when this setting
    // already was.
    for (const IconVisibility& follower : m_followers)
        follower.setHidden(true);
    const std::optional<bool> current = m_setting.read();
    // An absent value does not equal true, so it is taken over like false and remembered as
    // "unset".
    if (current == true)
        return; // already hidden: never taken over, an earlier prior value stays
    // The prior value must be on disk before the setting changes, or a crash would lose the
    // user's value; without it the setting is left alone.
    const auto stored = m_state->set(m_priorKey, current ? falsePrior : unsetPrior);
    if (!stored) {
        qCCritical(lcApp, "Setting %s was not saved: %s", logText(m_priorKey).constData(),
            logText(stored.error().description()).constData());
        return;
    }
    m_setting.write(true);
}

void IconVisibility::restoreIfOwned() const
{
    for (const IconVisibility& follower : m_followers)
        follower.restoreIfOwned();
    if (!m_state->contains(m_priorKey))
        return;
    // A remembered "unset" becomes an absent target, which makes the write below remove the key
    // instead of storing false.
    const std::optional<bool> target
        = m_state->string(m_priorKey) == falsePrior ? std::optional<bool>(false) : std::nullopt;
    m_setting.write(target);
    // The write reports no result, so reading back is what shows that it took effect before the
    // remembered value is dropped.
    if (m_setting.read() != target)
        return; // someone else changed it meanwhile: a later restore tries again
    if (const auto removed = m_state->remove(m_priorKey); !removed)
        qCCritical(lcApp, "Setting %s was not saved: %s", logText(m_priorKey).constData(),
            logText(removed.error().description()).constData());
}

#pragma once

#include "Desktop/SystemIconSetting.h"

#include <QString>

#include <optional>
#include <vector>

class PreferencesDomain;

// Hides one desktop visibility preference while remembering, in the application's own
// preferences, what it held before ("unset" or "false"), so that exactly that value can be put
// back later, also by a later run after a crash. Followers are hidden, shown and restored
// together with it, always before it. All state lives in the preferences, so copies of one
// object behave as one. Main thread only; no operation fails.
class IconVisibility
{
public:
    // `state` (the application's own preferences) must outlive the object and its copies.
    IconVisibility(SystemIconSetting setting, PreferencesDomain& state, QString priorKey,
        std::vector<IconVisibility> followers = {});

    // The desktop icons, with the Stage Manager counterpart as follower; `setting` replaces
    // the leading window-manager setting where the desktop has its own.
    static IconVisibility icons(PreferencesDomain& state, SystemIconSetting setting = SystemIconSetting::live());
    // The desktop widgets, with the Stage Manager counterpart as follower.
    static IconVisibility widgets(PreferencesDomain& state);

    const SystemIconSetting& setting() const { return m_setting; }
    const QString& priorKey() const { return m_priorKey; }
    const std::vector<IconVisibility>& followers() const { return m_followers; }

    // The current value of this object's own setting; followers are not consulted.
    std::optional<bool> isHidden() const;
    // Hides while remembering the prior value (true), or shows (false): the user's value when
    // this application hid it, else an explicit false.
    void setHidden(bool hidden) const;
    // Puts back the remembered prior value, if any, and forgets it once the setting reads it back.
    void restoreIfOwned() const;

private:
    SystemIconSetting m_setting;
    PreferencesDomain* m_state;
    QString m_priorKey;
    std::vector<IconVisibility> m_followers;
};

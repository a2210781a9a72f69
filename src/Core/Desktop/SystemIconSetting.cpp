/*
 * Builds the four settings from one helper that differs only in the key, each a pair of functions
 * over the desktop visibility domain. A record is made on first use and then shared by reference,
 * while the values themselves are read from the domain on each call.
 */
#include "Desktop/SystemIconSetting.h"

#include "Base/ForeignPreferences.h"
#include "Base/Log.h"
#include "Base/PreferencesDomain.h"

#include <variant>

namespace
{

// The domain is looked up on every call: the shared one follows the current config folder.
SystemIconSetting visibilitySetting(const QString& key)
{
    // Both functions capture the key by value, since they outlive this call and its reference
    // parameter.
    return {
        .read = [key]() -> std::optional<bool> {
            const auto value = ForeignPreferences::desktopVisibility().value(key);
            if (!value)
                return std::nullopt;
            // A value of another type is not converted: the number 1 reads as absent, not as true.
            if (const bool* flag = std::get_if<bool>(&*value))
                return *flag;
            return std::nullopt;
        },
        .write =
            [key](std::optional<bool> value) {
                auto& domain = ForeignPreferences::desktopVisibility();
                // A failed write is only logged here; a caller that must know reads the setting
                // back, as IconVisibility does when restoring.
                const auto written = value ? domain.set(key, *value) : domain.remove(key);
                if (!written)
                    qCCritical(lcApp, "Setting %s was not saved: %s", logText(key).constData(),
                        logText(written.error().description()).constData());
            },
    };
}

} // namespace

const SystemIconSetting& SystemIconSetting::live()
{
    static const SystemIconSetting setting = visibilitySetting(QStringLiteral("StandardHideDesktopIcons"));
    return setting;
}

const SystemIconSetting& SystemIconSetting::stageManagerIcons()
{
    static const SystemIconSetting setting = visibilitySetting(QStringLiteral("HideDesktop"));
    return setting;
}

const SystemIconSetting& SystemIconSetting::widgets()
{
    static const SystemIconSetting setting = visibilitySetting(QStringLiteral("StandardHideWidgets"));
    return setting;
}

const SystemIconSetting& SystemIconSetting::stageManagerWidgets()
{
    static const SystemIconSetting setting = visibilitySetting(QStringLiteral("StageManagerHideWidgets"));
    return setting;
}

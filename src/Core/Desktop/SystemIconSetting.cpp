#include "Desktop/SystemIconSetting.h"

#include "Base/Log.h"
#include "Base/PreferencesDomain.h"

#include <variant>

namespace
{

const QString windowManagerDomain = QStringLiteral("com.apple.WindowManager");

// Looked up on every call: the shared domain follows the current config folder.
PreferencesDomain& windowManager()
{
    return PreferencesDomain::shared(windowManagerDomain);
}

SystemIconSetting windowManagerSetting(const QString& key)
{
    return {
        .read = [key]() -> std::optional<bool> {
            const auto value = windowManager().value(key);
            if (!value)
                return std::nullopt;
            if (const bool* flag = std::get_if<bool>(&*value))
                return *flag;
            return std::nullopt;
        },
        .write =
            [key](std::optional<bool> value) {
                auto& domain = windowManager();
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
    static const SystemIconSetting setting = windowManagerSetting(QStringLiteral("StandardHideDesktopIcons"));
    return setting;
}

const SystemIconSetting& SystemIconSetting::stageManagerIcons()
{
    static const SystemIconSetting setting = windowManagerSetting(QStringLiteral("HideDesktop"));
    return setting;
}

const SystemIconSetting& SystemIconSetting::widgets()
{
    static const SystemIconSetting setting = windowManagerSetting(QStringLiteral("StandardHideWidgets"));
    return setting;
}

const SystemIconSetting& SystemIconSetting::stageManagerWidgets()
{
    static const SystemIconSetting setting = windowManagerSetting(QStringLiteral("StageManagerHideWidgets"));
    return setting;
}

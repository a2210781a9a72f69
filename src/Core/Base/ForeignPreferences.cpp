#include "Base/ForeignPreferences.h"

#include "Base/PreferencesDomain.h"

#include <QString>

namespace ForeignPreferences
{

namespace
{

    // Our name for each domain, and the other platform's, under which earlier versions kept it.
    struct Domain {
        const char* name;
        const char* formerName;
    };

    const Domain desktopVisibilityDomain { "desktop-visibility", "com.apple.WindowManager" };
    const Domain screenshotsDomain { "screenshots", "com.apple.screencapture" };

    // Looked up on every call: the shared domain follows the current config folder.
    PreferencesDomain& open(const Domain& domain)
    {
        return PreferencesDomain::shared(QLatin1String(domain.name), QLatin1String(domain.formerName));
    }

} // namespace

PreferencesDomain& desktopVisibility()
{
    return open(desktopVisibilityDomain);
}

PreferencesDomain& screenshots()
{
    return open(screenshotsDomain);
}

} // namespace ForeignPreferences

#include "Base/ForeignPreferences.h"
#include "Base/PreferencesDomain.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QFileInfo>

namespace
{

class ForeignPreferencesTest : public TempHome
{
protected:
    QString folder() const { return configHome() + QStringLiteral("/brimcove/"); }
    void write(const char* name, const QByteArray& json) const
    {
        TreeBuilder(configHome()).file(QStringLiteral("brimcove/") + QLatin1String(name), json);
    }
};

const struct {
    const char* name;
    PreferencesDomain& (*domain)();
    const char* former;
} domains[] = {
    { "desktop-visibility.json", &ForeignPreferences::desktopVisibility, "com.apple.WindowManager.json" },
    { "screenshots.json", &ForeignPreferences::screenshots, "com.apple.screencapture.json" },
};

// Each domain is a file named for what it holds; one an earlier version kept under the other
// platform's name takes the new name, with what it held.
TEST_F(ForeignPreferencesTest, AFileUnderTheFormerNameMovesToTheNewOne)
{
    for (const auto& domain : domains) {
        SCOPED_TRACE(domain.name);
        write(domain.former, R"({"kept": true})");
        PreferencesDomain& preferences = domain.domain();
        EXPECT_EQ(preferences.path(), folder() + QLatin1String(domain.name));
        EXPECT_TRUE(preferences.boolValue(QStringLiteral("kept")));
        EXPECT_FALSE(QFileInfo::exists(folder() + QLatin1String(domain.former)));
        ASSERT_TRUE(preferences.set(QStringLiteral("written"), true));
        EXPECT_TRUE(QFileInfo::exists(folder() + QLatin1String(domain.name)));
    }
}

// A file of the new name is the newer: the old one stays where it is and nothing overwrites it.
TEST_F(ForeignPreferencesTest, AFileOfTheNewNameIsNeverReplaced)
{
    for (const auto& domain : domains) {
        SCOPED_TRACE(domain.name);
        write(domain.former, R"({"old": true})");
        write(domain.name, R"({"new": true})");
        PreferencesDomain& preferences = domain.domain();
        EXPECT_TRUE(preferences.boolValue(QStringLiteral("new")));
        EXPECT_FALSE(preferences.contains(QStringLiteral("old")));
        EXPECT_TRUE(QFileInfo::exists(folder() + QLatin1String(domain.former)));
    }
}

} // namespace

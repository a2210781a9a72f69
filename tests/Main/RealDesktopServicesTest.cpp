/*
 * Runs one table of paths on a small tree in the temporary home to pin down which desktop files
 * yield an application identifier and how it is spelled.
 */
#include "Main/RealDesktopServices.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <gtest/gtest.h>

namespace
{

using RealDesktopServicesTest = TempHome;

TEST_F(RealDesktopServicesTest, ApplicationIdsFollowTheDesktopFileRules)
{
    const QByteArray application = "[Desktop Entry]\nType=Application\nName=Editor\n";
    TreeBuilder(root())
        .file("apps/org.example.Editor.desktop", application)
        .file("apps/kde/konsole.desktop", application)
        .file("apps/link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org\n")
        .file("elsewhere/Tool.desktop", application)
        .file("elsewhere/notes.txt", application);
    // Only apps/ counts as an application folder. Below it the relative path makes the identifier,
    // with the slash turned into a dash: kde/konsole.desktop gives kde-konsole. Outside it the
    // bare file name is left, so elsewhere/Tool.desktop gives Tool.
    const QStringList folders { root() + "/apps" };
    const struct {
        const char* path;
        std::optional<QString> id;
    } cases[] = {
        { "apps/org.example.Editor.desktop", "org.example.Editor" },
        { "apps/kde/konsole.desktop", "kde-konsole" },
        { "elsewhere/Tool.desktop", "Tool" },
        { "apps/link.desktop", std::nullopt },
        { "elsewhere/notes.txt", std::nullopt },
        { "elsewhere/missing.desktop", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RealDesktopServices::applicationId(url(path(c.path)), folders), c.id) << c.path;
    // The suffix alone is not enough: a web address has no identifier.
    EXPECT_EQ(RealDesktopServices::applicationId(QUrl("https://example.org/a.desktop"), folders), std::nullopt);
}

} // namespace

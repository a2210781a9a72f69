/*
 * Checks which executable paths count as an installed copy and how the login offer follows from
 * that. One table of paths, all judged against the same home folder, feeds both functions, so each
 * row gives a single answer for isInstalled and for shouldOffer with a false first argument. With
 * a true first argument the offer has to be refused for each path, installed or not.
 */
#include "Desktop/LaunchAtLoginOffer.h"

#include <gtest/gtest.h>

namespace
{

TEST(LaunchAtLoginOfferTest, OnlyAnInstalledCopyMakesTheOfferOnce)
{
    const QString home = QStringLiteral("/home/ann");
    const struct {
        const char* executable;
        bool installed;
    } cases[] = {
        { "/usr/bin/brimcove", true },
        { "/usr/local/bin/brimcove", true },
        { "/opt/brimcove/bin/brimcove", true },
        { "/home/ann/Applications/Brimcove.app/brimcove", true },
        { "/home/ann/Applications/Brimcove.app/bin/brimcove", true },
        { "/home/ann/src/brimcove/build/dev/src/App/brimcove", false }, // a build tree
        { "/home/ann/Downloads/Brimcove.app/brimcove", false },
        { "/home/ann/Applications/Other.app/brimcove", false },
        { "/home/ann/Applications/Brimcove.application/brimcove", false },
        { "/home/ann/Applications/brimcove", false },
        { "/home/bob/Applications/Brimcove.app/brimcove", false },
        { "/usr/../home/ann/build/brimcove", false },
        { "/usr", false },
        { "/usrlocal/brimcove", false },
        { "/optical/brimcove", false },
        { "usr/bin/brimcove", false },
        { "", false },
    };
    for (const auto& c : cases) {
        const QString executable = QString::fromUtf8(c.executable);
        EXPECT_EQ(LaunchAtLoginOffer::isInstalled(executable, home), c.installed) << c.executable;
        EXPECT_EQ(LaunchAtLoginOffer::shouldOffer(false, executable, home), c.installed) << c.executable;
        EXPECT_FALSE(LaunchAtLoginOffer::shouldOffer(true, executable, home)) << c.executable;
    }
    // A home folder with a trailing slash has to match the same bundle path; joining the strings
    // blindly would look for "/home/ann//Applications" and miss it.
    EXPECT_TRUE(LaunchAtLoginOffer::isInstalled(
        QStringLiteral("/home/ann/Applications/Brimcove.app/brimcove"), QStringLiteral("/home/ann/")));
    // With a null home the per-user prefix must not shrink to "/Applications", which would accept
    // this path.
    EXPECT_FALSE(LaunchAtLoginOffer::isInstalled(QStringLiteral("/Applications/Brimcove.app/brimcove"), QString()));
}

} // namespace

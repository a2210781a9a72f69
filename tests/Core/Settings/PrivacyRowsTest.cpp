/*
 * Builds the privacy rows from stored app ids and a lookup of installed apps. Rows follow the
 * stored order, and an id the lookup does not know stands in for the name, without an icon, so the
 * entry can still be removed.
 */
#include "Settings/PrivacyRows.h"

#include <QHash>

#include <gtest/gtest.h>

TEST(PrivacyRowsTest, ListedAppsShowTheirInstalledNameOrTheirIdAndOnlyWhilePrivacyIsOn)
{
    // Two apps share a name on purpose: only the id tells their rows apart. One icon is a theme
    // name, the other a path, and both pass through unchanged.
    const QHash<QString, InstalledApp> installed {
        { "org.one.Notes", { "Notes", "notes-one" } },
        { "org.two.Notes", { "Notes", "/opt/two/notes.png" } },
    };
    const PrivacyRows::Lookup lookup = [&](const QString& id) -> std::optional<InstalledApp> {
        if (!installed.contains(id))
            return std::nullopt;
        return installed.value(id);
    };
    const QStringList apps { "org.one.Notes", "gone.App", "org.two.Notes" };
    const QString note = QStringLiteral("Brimcove cannot hide the desktop for itself.");

    const PrivacyRows on = PrivacyRows::of(true, true, apps, note, lookup);
    EXPECT_TRUE(on.blur);
    EXPECT_TRUE(on.enabled);
    EXPECT_EQ(on.apps,
        (QList<PrivacyRow> { { "org.one.Notes", "Notes", QStringLiteral("notes-one"), "Remove Notes" },
            { "gone.App", "gone.App", std::nullopt, "Remove gone.App" },
            { "org.two.Notes", "Notes", QStringLiteral("/opt/two/notes.png"), "Remove Notes" } }));
    EXPECT_EQ(on.note, note);

    // Off: the two switches alone; what is stored stays stored.
    const PrivacyRows off = PrivacyRows::of(false, false, apps, note, lookup);
    EXPECT_FALSE(off.blur);
    EXPECT_TRUE(off.apps.isEmpty());
    EXPECT_EQ(off.note, std::nullopt);
}

/*
 * Exercises LoginItem, which starts the program at login through a desktop entry in an autostart
 * folder. Each fixture item looks at a user configuration folder and one system folder, both
 * inside a temporary home, so the machine's own entries play no part. Status comes from the files
 * on disk: a user entry takes precedence over the system one, and registering or unregistering
 * changes the user's side. The tests plant files, links and folders at those places and check the
 * status or error that follows.
 */
#include "Services/LoginItem.h"
#include "Services/DesktopEntry.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace
{

const QString mainGroup = QStringLiteral("Desktop Entry");

class LoginItemTest : public TempHome
{
protected:
    QString systemDir() const { return path(QStringLiteral("xdg")); }
    // The result is built from the executable, the user's configuration folder and a list of
    // system folders, here just one.
    LoginItem item(const QString& executable = QStringLiteral("/usr/bin/brimcove")) const
    {
        return { executable, configHome(), { systemDir() } };
    }
};

// Round trip: the text written for an executable must parse back to exactly that path, whatever
// characters it holds.
TEST_F(LoginItemTest, ExecutablePathsSurviveTheEntry)
{
    const QString paths[] = {
        QStringLiteral("/opt/Brim cove/bin/brimcove"),
        QStringLiteral("/home/u/100% done/brimcove"),
        QStringLiteral("/home/u/\"quoted\" and 'single'/brimcove"),
        QStringLiteral("/home/u/$HOME/`tick`/brimcove"),
        QStringLiteral("/home/u/back\\slash\\\\twice/brimcove"),
        QStringLiteral("/home/u/tab\tnew\nline;&|<>~*?#()/brimcove"),
        QStringLiteral(" leading and trailing "),
        QStringLiteral("/home/u/%f %U %%/brimcove"),
    };
    // The unprocessed Exec value goes to execArguments, which has to undo the escaping that
    // entryText applied. The one-element list matters: an unescaped space would split the path
    // into several arguments, and an unescaped `%f` would be taken for a field code.
    for (const QString& executable : paths) {
        const DesktopEntry entry = DesktopEntry::parse(LoginItem::entryText(executable).toUtf8());
        const QString exec = entry.groups.value(mainGroup).value(QStringLiteral("Exec"));
        EXPECT_EQ(DesktopEntry::execArguments(exec), QStringList { executable }) << executable.toStdString();
        EXPECT_EQ(entry.string(mainGroup, QStringLiteral("Type")), QStringLiteral("Application"));
    }
}

TEST_F(LoginItemTest, RegistersReportsAndUnregisters)
{
    // The space and the `$` carry the escaping check over to an entry that is really written to
    // disk.
    const QString executable = QStringLiteral("/opt/Brim cove/brimcove $1");
    const LoginItem login = item(executable);
    EXPECT_EQ(login.entryPath(), configHome() + QStringLiteral("/autostart/global.vantro.brimcove.desktop"));
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);

    ASSERT_TRUE(login.registerItem().has_value());
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
    // Refusing links also shows that registering wrote a regular file.
    const std::optional<DesktopEntry> written = DesktopEntry::read(login.entryPath(), BoundedRead::Links::refuse);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(DesktopEntry::execArguments(written->groups.value(mainGroup).value(QStringLiteral("Exec"))),
        QStringList { executable });

    ASSERT_TRUE(login.registerItem().has_value()) << "registering again replaces the entry";
    ASSERT_TRUE(login.unregisterItem().has_value());
    EXPECT_FALSE(QFileInfo::exists(login.entryPath()));
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(login.unregisterItem().has_value()) << "unregistering twice is no failure";
}

TEST_F(LoginItemTest, UserEntriesTurnedOffOrOverridingSystemOnes)
{
    const LoginItem login = item();
    TreeBuilder(configHome())
        .file(QStringLiteral("autostart/global.vantro.brimcove.desktop"),
            "[Desktop Entry]\nType=Application\nExec=brimcove\nX-GNOME-Autostart-enabled=false\n");
    // The entry exists and names a command, yet its X-GNOME-Autostart-enabled=false makes it count
    // as not registered.
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    ASSERT_TRUE(login.unregisterItem().has_value());

    // A system-wide entry starts the program too, until the user's own entry turns it off.
    TreeBuilder(systemDir())
        .file(QStringLiteral("autostart/global.vantro.brimcove.desktop"),
            "[Desktop Entry]\nType=Application\nExec=brimcove\n");
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
    // The system entry stays in place. Unregistering instead writes a user entry of the same name
    // with Hidden=true, which overrides it; deleting the user's file would let the system entry
    // take effect again.
    ASSERT_TRUE(login.unregisterItem().has_value());
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(
        DesktopEntry::read(login.entryPath(), BoundedRead::Links::refuse)->boolean(mainGroup, QStringLiteral("Hidden")),
        true);
    // Registering has to replace that hidden entry, or the program would stay turned off.
    ASSERT_TRUE(login.registerItem().has_value());
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
}

// In the user's folder a fifo or a link does not count, even when the link leads to a valid entry.
TEST_F(LoginItemTest, OnlyAPlainUserEntryCounts)
{
    const LoginItem login = item();
    const QString entry = login.entryPath();
    TreeBuilder(path(QStringLiteral("elsewhere")))
        .file(QStringLiteral("good.desktop"), LoginItem::entryText(QStringLiteral("brimcove")).toUtf8());
    // Opening a fifo for reading normally blocks until a writer appears, so a status check that
    // simply opened it would hang. Reading /dev/zero would never reach an end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("elsewhere/fifo"))).constData(), 0600), 0);
    const struct {
        const char* name;
        QString linkTarget; // empty: a fifo in place of the entry
    } cases[] = {
        { "a fifo", {} },
        { "a link to a fifo", path(QStringLiteral("elsewhere/fifo")) },
        { "a link to an endless device", QStringLiteral("/dev/zero") },
        { "a link to a good entry", path(QStringLiteral("elsewhere/good.desktop")) },
    };
    for (const auto& c : cases) {
        QDir().mkpath(QFileInfo(entry).path());
        if (c.linkTarget.isEmpty())
            ASSERT_EQ(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(c.linkTarget, entry));
        EXPECT_EQ(login.status(), LoginItemStatus::notRegistered) << c.name;
        // Removes the link and not its target, so good.desktop is still there for the system-wide
        // check below.
        ASSERT_TRUE(QFile::remove(entry));
    }

    // A package may install its system-wide entry as a link.
    QDir().mkpath(systemDir() + QStringLiteral("/autostart"));
    // The same target that was refused as a user link is accepted here, so the ban on links
    // applies to the user's folder alone.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere/good.desktop")),
        systemDir() + QStringLiteral("/autostart/global.vantro.brimcove.desktop")));
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
}

// Both failures are provoked by file types, not by permissions, so they also occur when the tests
// run as root.
TEST_F(LoginItemTest, FailuresAreFullSentences)
{
    const LoginItem login = item();
    // A regular file named autostart keeps the folder from being created, so the entry cannot be
    // written.
    TreeBuilder(configHome()).file(QStringLiteral("autostart"), "a file where the folder belongs");
    const auto registered = login.registerItem();
    ASSERT_FALSE(registered.has_value());
    EXPECT_TRUE(registered.error().text.startsWith(QStringLiteral("Brimcove could not change the programs")));
    EXPECT_TRUE(registered.error().text.endsWith(u'.'));

    // The blocking file has to go first, because the next step needs autostart to be a folder.
    QFile::remove(configHome() + QStringLiteral("/autostart"));
    // Creating a file inside it turns the entry's own path into a directory, which unregistering
    // must report as EISDIR instead of removing.
    TreeBuilder(configHome()).file(QStringLiteral("autostart/global.vantro.brimcove.desktop/inside"));
    const auto unregistered = login.unregisterItem();
    ASSERT_FALSE(unregistered.has_value());
    EXPECT_EQ(unregistered.error().code, EISDIR);
    EXPECT_TRUE(unregistered.error().text.startsWith(QStringLiteral("Brimcove could not be removed")));
}

// A location counts as installed when the executable exists there and does not belong to a build
// tree or to another program's bundle.
TEST_F(LoginItemTest, InstalledLocations)
{
    TreeBuilder(home()).build(QStringLiteral("Applications/Brimcove.app/brimcove\n"
                                             "Applications/Other.app/brimcove\n"
                                             "src/build/CMakeCache.txt\n"
                                             "src/build/bin/brimcove\n"
                                             "Applications/Built.app/CMakeCache.txt\n"
                                             "Applications/Built.app/brimcove\n"));
    // The link sits in the accepted bundle but leads to the build output, so the answer has to
    // depend on where it resolves.
    TreeBuilder(home()).symlink(
        QStringLiteral("Applications/Brimcove.app/linked"), home() + QStringLiteral("/src/build/bin/brimcove"));
    // `/usr/bin/env` serves as an existing system executable. The last two cases are a path that
    // does not exist and a directory.
    const struct {
        QString executable;
        bool installed;
    } cases[] = {
        { QStringLiteral("/usr/bin/env"), true },
        { home() + QStringLiteral("/Applications/Brimcove.app/brimcove"), true },
        { home() + QStringLiteral("/Applications/Other.app/brimcove"), false },
        { home() + QStringLiteral("/src/build/bin/brimcove"), false },
        { home() + QStringLiteral("/Applications/Brimcove.app/linked"), false },
        { home() + QStringLiteral("/Applications/Brimcove.app/missing"), false },
        { QStringLiteral("/tmp"), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginItem::isInstalledLocation(c.executable, home()), c.installed) << c.executable.toStdString();
}

} // namespace

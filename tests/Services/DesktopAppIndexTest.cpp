/*
 * Builds small trees of desktop entries in a temporary home and checks what DesktopAppIndex makes
 * of them. The tests cover which folders are searched, which entry wins when two share an id,
 * which files are passed over, and how a window's hints lead to an application id. The files have
 * to be written before the scan, as the fixture's index() reads the folders anew at each call.
 */
#include "Services/DesktopAppIndex.h"
#include "Services/DesktopEntry.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QFile>

#include <sys/stat.h>

namespace
{

class DesktopAppIndexTest : public TempHome
{
protected:
    QString userApps() const { return dataHome() + QStringLiteral("/applications"); }
    QString systemApps() const { return path(QStringLiteral("usr/share/applications")); }
    // The user's folder comes first, and with it the right to override or mask system entries of
    // the same id.
    DesktopAppIndex index() const { return DesktopAppIndex::scan({ userApps(), systemApps() }); }
};

TEST_F(DesktopAppIndexTest, FoldersFollowTheDataDirectories)
{
    // Put back at the end of the test. EXPECT_EQ does not leave the function when it fails, so
    // that line is reached either way.
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(path(QStringLiteral("a")) + u':' + path(QStringLiteral("b"))));
    EXPECT_EQ(DesktopAppIndex::applicationFolders(),
        (QStringList { userApps(), path(QStringLiteral("a/applications")), path(QStringLiteral("b/applications")) }));
    qputenv("XDG_DATA_DIRS", saved);
}

TEST_F(DesktopAppIndexTest, ScansWithPrecedenceAndSubfolderIds)
{
    // Three of these must not show up: masked is hidden by the user's file, site is a link and not
    // an application, and notes.txt has the wrong suffix despite its valid content. The viewer
    // gets its subfolder as part of its id, kde4-viewer.
    TreeBuilder(systemApps())
        .file(QStringLiteral("editor.desktop"), "[Desktop Entry]\nType=Application\nName=System Editor\n")
        .file(QStringLiteral("masked.desktop"), "[Desktop Entry]\nType=Application\nName=Masked\n")
        .file(QStringLiteral("kde4/viewer.desktop"),
            "[Desktop Entry]\nType=Application\nName=Viewer\nStartupWMClass=ViewerMain\n")
        .file(QStringLiteral("site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\n")
        .file(QStringLiteral("notes.txt"), "[Desktop Entry]\nType=Application\nName=Not an entry\n");
    // The same ids as in the system folder: editor replaces the system's entry as a whole, and
    // masked has no name, only the Hidden key that removes the application.
    TreeBuilder(userApps())
        .file(QStringLiteral("editor.desktop"),
            "[Desktop Entry]\nType=Application\nName=My Editor\nName[de]=Mein Editor\nIcon=accessories-text-editor\n"
            "NoDisplay=true\n")
        .file(QStringLiteral("masked.desktop"), "[Desktop Entry]\nType=Application\nHidden=true\n");
    // There is no Name[de_AT], so the locale de_AT.UTF-8 falls back to Name[de] and gives "Mein
    // Editor". NoDisplay keeps the entry in the index and shows up as the final true.
    QList<DesktopApp> apps = DesktopAppIndex::scan({ userApps(), systemApps() }, QStringLiteral("de_AT.UTF-8")).apps();
    // Sorted by id so that the comparison does not hang on the order of the scan.
    std::sort(apps.begin(), apps.end(), [](const DesktopApp& a, const DesktopApp& b) { return a.id < b.id; });
    EXPECT_EQ(apps,
        (QList<DesktopApp> {
            { QStringLiteral("editor"), QStringLiteral("Mein Editor"), QString(),
                userApps() + QStringLiteral("/editor.desktop"), QStringLiteral("accessories-text-editor"), true },
            { QStringLiteral("kde4-viewer"), QStringLiteral("Viewer"), QStringLiteral("ViewerMain"),
                systemApps() + QStringLiteral("/kde4/viewer.desktop"), QString(), false } }));
    ASSERT_NE(index().find(QStringLiteral("kde4-viewer")), nullptr);
    // The index is a temporary that lasts until the end of this expression, so what find() returns
    // is used here and not kept.
    EXPECT_EQ(index().find(QStringLiteral("kde4-viewer"))->name, QStringLiteral("Viewer"));
    EXPECT_EQ(index().find(QStringLiteral("masked")), nullptr);
}

TEST_F(DesktopAppIndexTest, EntriesThatAreNoPlainFilesAreSkippedWithoutWaitingOrFilling)
{
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Real\n";
    // This folder is not scanned itself and is reached only through the links below. The huge file
    // exceeds maxSize by the length of the entry, and as its filling is one long comment line,
    // size is the sole reason to refuse it.
    TreeBuilder(path(QStringLiteral("packages")))
        .file(QStringLiteral("real.desktop"), entry)
        .file(QStringLiteral("huge.desktop"), entry + QByteArray(DesktopEntry::maxSize, '#'));
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a scan that simply opened it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("packages/fifo.desktop"))).constData(), 0600), 0);
    // A link to a regular file is followed, and the id and path stay those of the link. /dev/zero
    // never ends, so reading it to the end would fill the memory.
    TreeBuilder(systemApps())
        .symlink(QStringLiteral("linked.desktop"), path(QStringLiteral("packages/real.desktop")))
        .symlink(QStringLiteral("huge.desktop"), path(QStringLiteral("packages/huge.desktop")))
        .symlink(QStringLiteral("fifo.desktop"), path(QStringLiteral("packages/fifo.desktop")))
        .symlink(QStringLiteral("zero.desktop"), QStringLiteral("/dev/zero"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(systemApps() + QStringLiteral("/pipe.desktop")).constData(), 0600), 0);

    EXPECT_EQ(index().apps(),
        (QList<DesktopApp> { { QStringLiteral("linked"), QStringLiteral("Real"), QString(),
            systemApps() + QStringLiteral("/linked.desktop"), QString(), false } }));
}

TEST_F(DesktopAppIndexTest, IdentifiesWindows)
{
    TreeBuilder(systemApps())
        .file(QStringLiteral("firefox-esr.desktop"),
            "[Desktop Entry]\nType=Application\nName=Firefox\nStartupWMClass=Firefox-esr\n")
        .file(QStringLiteral("org.example.Notes.desktop"), "[Desktop Entry]\nType=Application\nName=Notes\n");
    const DesktopAppIndex apps = index();
    // The first hint is taken as it stands, though no such entry is in the index. The second loses
    // its folder and its .desktop suffix. For the last two, a match in the index comes first, by
    // StartupWMClass or by id without regard to case, so "Firefox-esr" beats an unknown "Other".
    // With no match the fourth hint is used, then the third, and with no hints there is no id.
    const struct {
        WindowHints hints;
        std::optional<QString> id;
    } cases[] = {
        { { QStringLiteral("org.gnome.Files"), QStringLiteral("org.kde.dolphin"), QStringLiteral("x"),
              QStringLiteral("X") },
            QStringLiteral("org.gnome.Files") },
        { { {}, QStringLiteral("org.kde.dolphin.desktop"), {}, {} }, QStringLiteral("org.kde.dolphin") },
        { { {}, QStringLiteral("/usr/share/applications/org.kde.kate.desktop"), {}, {} },
            QStringLiteral("org.kde.kate") },
        { { {}, {}, QStringLiteral("Navigator"), QStringLiteral("Firefox-esr") }, QStringLiteral("firefox-esr") },
        { { {}, {}, QStringLiteral("Firefox-esr"), QStringLiteral("Other") }, QStringLiteral("firefox-esr") },
        { { {}, {}, QStringLiteral("notes"), QStringLiteral("org.example.notes") },
            QStringLiteral("org.example.Notes") },
        { { {}, {}, QStringLiteral("xterm"), QStringLiteral("XTerm") }, QStringLiteral("XTerm") },
        { { {}, {}, QStringLiteral("only-instance"), {} }, QStringLiteral("only-instance") },
        { {}, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(apps.identify(c.hints), c.id) << c.hints.wmClass.toStdString();
}

} // namespace

#include "Base/FileOps.h"
#include "Base/BrimcoveError.h"
#include "Base/BrimcovePaths.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

namespace
{

// The marker tells a file that cannot be opened from an empty one, so a comparison with expected
// text fails visibly.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FileOpsTest : public TempHome
{
protected:
    // Built from the fixture's own Desktop and data folder, so the checks on these paths stay
    // inside the temporary home.
    BrimcovePaths paths() const { return { url(desktop()), url(dataHome() + QStringLiteral("/Brimcove")) }; }
    TreeBuilder desk() const { return TreeBuilder(desktop()); }
};

TEST(BrimcoveErrorTest, MessagesReadExactly)
{
    // Pairs each error with the exact text a user reads, so a change of wording must be made here
    // as well.
    const struct {
        BrimcoveError error;
        const char* message;
    } cases[] = {
        { BrimcoveError::foldMissing(QStringLiteral("Work")), "The fold “Work” no longer exists." },
        { BrimcoveError::nameTaken(QStringLiteral("a.txt")), "There is already an item named “a.txt”." },
        { BrimcoveError::notAFolder(QStringLiteral("x")), "“x” is not a folder Brimcove can show." },
        { BrimcoveError::portalExists(QStringLiteral("P")), "That folder is already shown by the portal “P”." },
        { BrimcoveError::portalReadOnly(QStringLiteral("P")),
            "“P” shows a folder where it is. Brimcove does not change that folder or move files into it." },
        { BrimcoveError::fileSystem(QStringLiteral("It is on a different volume.")), "It is on a different volume." },
        { BrimcoveError::foldsRootOutsideDesktop(),
            "The Brimcove folder does not lead to a folder inside the Desktop, so Brimcove will not use it." },
        { BrimcoveError::desktopUnavailable(),
            "The Desktop folder could not be read. Check that Brimcove may access it." },
        { BrimcoveError::journalUnreadable(),
            "The undo record could not be read, so there is nothing Brimcove can safely undo." },
        { BrimcoveError::journalUnwritable(),
            "The undo record could not be saved, so Brimcove did not move anything further." },
        { BrimcoveError::portalNotAllowed(), "The Desktop and the Brimcove folder cannot be shown as a portal." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.errorDescription().toStdString(), c.message);
    // Equality takes in both the kind and the name: the same name under another kind is a
    // different error.
    EXPECT_EQ(BrimcoveError::nameTaken(QStringLiteral("a")), BrimcoveError::nameTaken(QStringLiteral("a")));
    EXPECT_NE(BrimcoveError::nameTaken(QStringLiteral("a")), BrimcoveError::foldMissing(QStringLiteral("a")));
}

TEST(FileOpsLocalTest, OnlyFileUrlsWithoutARemoteHostAreLocal)
{
    // A host is compared after URL parsing, which lowers its case and decodes %6C to "l", so
    // "%6Cocalhost" is localhost too. An empty URL has no file scheme and is not local.
    const struct {
        const char* url;
        bool local;
    } cases[] = {
        { "file:///tmp/a", true },
        { "file://localhost/tmp/a", true },
        { "file://LOCALHOST/tmp/a", true },
        { "file://%6Cocalhost/tmp/a", true },
        { "file://otherhost/tmp/a", false },
        { "https://example.org/a", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileOps::isLocal(QUrl(QString::fromUtf8(c.url))), c.local) << c.url;
}

TEST(FileOpsMoveErrorTest, EachErrorNumberGivesItsText)
{
    // The system's own text is fetched at run time, as it varies with platform and locale.
    const QString other
        = QStringLiteral("It could not be moved: ") + QString::fromLocal8Bit(std::strerror(EACCES)) + QLatin1Char('.');
    const QString unsupported = QStringLiteral("This disk does not support moving without a risk of overwriting.");
    // The four numbers from ENOTSUP to ENOSYS share one text, and EACCES stands for a number
    // without a text of its own. ENOTSUP and EOPNOTSUPP are the same number on Linux, but POSIX
    // allows them to differ.
    const struct {
        int number;
        BrimcoveError error;
    } cases[] = {
        { ENOENT, BrimcoveError::fileSystem(QStringLiteral("It is no longer there.")) },
        { EEXIST, BrimcoveError::nameTaken(QStringLiteral("b.txt")) },
        { EXDEV, BrimcoveError::fileSystem(QStringLiteral("It is on a different volume.")) },
        { ENOTSUP, BrimcoveError::fileSystem(unsupported) },
        { EOPNOTSUPP, BrimcoveError::fileSystem(unsupported) },
        { EINVAL, BrimcoveError::fileSystem(unsupported) },
        { ENOSYS, BrimcoveError::fileSystem(unsupported) },
        { EACCES, BrimcoveError::fileSystem(other) },
    };
    for (const auto& c : cases) {
        int calls = 0;
        const auto result = FileOps::moveExclusively(QUrl::fromLocalFile(QStringLiteral("/x/a.txt")),
            QUrl::fromLocalFile(QStringLiteral("/x/b.txt")), [&](const QString&, const QString&) {
                ++calls;
                return c.number;
            });
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error) << c.number;
        EXPECT_EQ(calls, 1);
    }
}

TEST(FileOpsMoveErrorTest, RemoteUrlNeverReachesTheRenameFunction)
{
    int calls = 0;
    // Counts the call and returns 0, the value for success, so a remote URL that got this far
    // would also show up as a move that worked.
    const auto rename = [&](const QString&, const QString&) { return ++calls, 0; };
    // The remote host stands once at the source and once at the destination, as either must stop
    // the move.
    for (const auto& [from, to] : { std::pair { "file://otherhost/tmp/a", "file:///tmp/b" },
             std::pair { "file:///tmp/a", "file://otherhost/tmp/b" } }) {
        const auto result
            = FileOps::moveExclusively(QUrl(QString::fromUtf8(from)), QUrl(QString::fromUtf8(to)), rename);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), BrimcoveError::fileSystem(QStringLiteral("It is no longer there.")));
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(FileOpsTest, ExclusiveMoveNeverOverwrites)
{
    desk().build(QStringLiteral("a.txt = first\nb.txt = second"));
    const auto result = FileOps::moveExclusively(
        url(desktop() + QStringLiteral("/a.txt")), url(desktop() + QStringLiteral("/b.txt")), FileOps::exclusiveRename);
    ASSERT_FALSE(result.has_value());
    // The error names the destination, the name that is taken, and not the file being moved.
    EXPECT_EQ(result.error(), BrimcoveError::nameTaken(QStringLiteral("b.txt")));
    // After a refused move both files must hold what they held before.
    EXPECT_EQ(contents(desktop() + QStringLiteral("/a.txt")), "first");
    EXPECT_EQ(contents(desktop() + QStringLiteral("/b.txt")), "second");

    // The same source moves once the destination is free, so the refusal above came from b.txt
    // alone.
    ASSERT_TRUE(FileOps::moveExclusively(url(desktop() + QStringLiteral("/a.txt")),
        url(desktop() + QStringLiteral("/c.txt")), FileOps::exclusiveRename));
    EXPECT_EQ(contents(desktop() + QStringLiteral("/c.txt")), "first");
    EXPECT_FALSE(QFile::exists(desktop() + QStringLiteral("/a.txt")));
}

TEST_F(FileOpsTest, InfoRealPathAndDirectoryTest)
{
    desk().build(QStringLiteral("Dir/\nfile\nlinkToDir -> Dir\ndangling -> nowhere"));
    const auto at = [&](const char* name) { return url(desktop() + QLatin1Char('/') + QLatin1String(name)); };
    ASSERT_TRUE(FileOps::info(at("linkToDir")));
    // info() describes the link itself and not its target, which is why a dangling link has an
    // answer below while a missing name has none.
    EXPECT_TRUE(S_ISLNK(FileOps::info(at("linkToDir"))->st_mode));
    EXPECT_TRUE(FileOps::info(at("dangling")));
    EXPECT_FALSE(FileOps::info(at("missing")));
    // The path exists on this machine, but the URL names another host, so it must not be looked up
    // here.
    EXPECT_FALSE(FileOps::info(QUrl(QStringLiteral("file://otherhost") + desktop())));

    // Both sides are resolved, because the temporary folder may itself lie behind a link and its
    // plain path would then differ.
    EXPECT_EQ(FileOps::realPath(at("linkToDir")), FileOps::realPath(at("Dir")));
    EXPECT_FALSE(FileOps::realPath(at("dangling")));

    EXPECT_TRUE(FileOps::isDirectory(at("Dir")));
    // Unlike info(), this follows links: a link to a folder counts as one, and a dangling link
    // does not.
    EXPECT_TRUE(FileOps::isDirectory(at("linkToDir")));
    EXPECT_FALSE(FileOps::isDirectory(at("file")));
    EXPECT_FALSE(FileOps::isDirectory(at("dangling")));
}

TEST_F(FileOpsTest, HasExtensionFollowsThePackageRule)
{
    desk().build(QStringLiteral("A.b/\nA\nTool.app/\nDir/\nlink -> Dir"));
    // The name alone does not decide. The folders "A.b" and "Dir" answer false, while the folder
    // "Tool.app", the file "A" without a dot, the link to a folder and a name that does not exist
    // answer true.
    const struct {
        const char* name;
        bool answer;
    } cases[] = { { "A.b", false }, { "missing.b", true }, { "A", true }, { "Tool.app", true }, { "link", true },
        { "Dir", false } };
    for (const auto& c : cases)
        EXPECT_EQ(FileOps::hasExtension(url(desktop() + QLatin1Char('/') + QLatin1String(c.name))), c.answer) << c.name;
    // A URL that is not local answers true, though a folder of the same name on the Desktop
    // answers false above.
    EXPECT_TRUE(FileOps::hasExtension(QUrl(QStringLiteral("https://example.org/A.b"))));
}

TEST_F(FileOpsTest, FoldsRootMatrix)
{
    // A link is judged by where it ends: it must be a folder strictly inside the Desktop.
    // "Brimcove -> ." resolves to the Desktop itself and fails, while "Brimcove -> Projects/Folds"
    // passes.
    const struct {
        const char* description; // what stands at Desktop/Brimcove
        bool passes;
    } cases[] = {
        { "", true }, // missing
        { "Brimcove/", true }, // a real folder
        { "Brimcove = plain file", false }, // a file
        { "Projects/Folds/\nBrimcove -> Projects/Folds", true }, // a link into the Desktop
        { "Brimcove -> .", false }, // a link to the Desktop itself
        { "Brimcove -> /tmp", false }, // a link outside
        { "Brimcove -> nowhere", false }, // dangling
        { "notes = x\nBrimcove -> notes", false }, // a link to a file inside
    };
    for (const auto& c : cases) {
        // Each case starts from an empty Desktop; otherwise the Brimcove entry of the case before
        // would still stand there.
        QDir(desktop()).removeRecursively();
        QDir().mkpath(desktop());
        desk().build(QString::fromUtf8(c.description));
        const auto result = paths().checkFoldsRoot();
        EXPECT_EQ(result.has_value(), c.passes) << c.description;
        if (!result) {
            EXPECT_EQ(result.error(), BrimcoveError::foldsRootOutsideDesktop());
        }
    }
}

TEST_F(FileOpsTest, FoldFolderMatrix)
{
    // Link targets are relative to the folder holding the link: "alias" leads to Brimcove/Other,
    // and "outside" to Desktop/Elsewhere, which is in the Desktop but not in the Brimcove folder.
    desk().build(QStringLiteral(R"(
        Brimcove/Work/Inner/
        Brimcove/Other/
        Brimcove/plain
        Brimcove/alias -> Other
        Brimcove/outside -> ../Elsewhere
        Elsewhere/
    )"));
    const auto fold
        = [&](const char* name) { return url(desktop() + QStringLiteral("/Brimcove/") + QLatin1String(name)); };
    EXPECT_TRUE(paths().isFoldFolder(fold("Work")));
    // A link counts as a fold when its target lies directly in the Brimcove folder.
    EXPECT_TRUE(paths().isFoldFolder(fold("alias")));
    EXPECT_FALSE(paths().isFoldFolder(url(desktop() + QStringLiteral("/Brimcove"))));
    // Only direct children are folds, so neither the Brimcove folder itself nor a folder within a
    // fold passes.
    EXPECT_FALSE(paths().isFoldFolder(fold("Work/Inner")));
    EXPECT_FALSE(paths().isFoldFolder(fold("plain")));
    EXPECT_FALSE(paths().isFoldFolder(fold("outside")));
    EXPECT_FALSE(paths().isFoldFolder(fold("missing")));
    EXPECT_FALSE(
        paths().isFoldFolder(QUrl(QStringLiteral("file://otherhost") + desktop() + QStringLiteral("/Brimcove/Work"))));
}

TEST_F(FileOpsTest, EnsureFoldFolderCreatesMissingFoldersAndReplacesNothing)
{
    const QUrl work = url(desktop() + QStringLiteral("/Brimcove/Work"));
    // One call has to make both the Brimcove folder and the fold within it.
    ASSERT_TRUE(paths().ensureFoldFolder(work));
    EXPECT_TRUE(FileOps::isDirectory(work));
    // A folder that is already there is a success, so the call can be repeated.
    EXPECT_TRUE(paths().ensureFoldFolder(work));

    QDir(desktop() + QStringLiteral("/Brimcove/Work")).removeRecursively();
    // A file now takes the fold's name. The call must fail and leave its content alone instead of
    // making room for a folder.
    desk().file(QStringLiteral("Brimcove/Work"), "keep");
    const auto result = paths().ensureFoldFolder(work);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(describe(result.error()), QStringLiteral("“Work” is not a folder inside the Brimcove folder."));
    EXPECT_EQ(contents(desktop() + QStringLiteral("/Brimcove/Work")), "keep");

    QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively();
    // Now the Brimcove folder itself leads out of the Desktop, so the error is the one about the
    // root and not the one about "Work".
    desk().symlink(QStringLiteral("Brimcove"), QStringLiteral("/tmp"));
    const auto outside = paths().ensureFoldFolder(work);
    ASSERT_FALSE(outside.has_value());
    EXPECT_EQ(describe(outside.error()), BrimcoveError::foldsRootOutsideDesktop().errorDescription());
}

// A Desktop that is no local folder has no local folds root: never a folder at the file
// system's root, and never the Desktop's path with a doubled slash.
TEST(BrimcovePathsTest, TheFoldsRootLiesInTheDesktopItself)
{
    const QUrl support = QUrl::fromLocalFile(QStringLiteral("/data/Brimcove"));
    const QUrl remote = BrimcovePaths { QUrl(QStringLiteral("sftp://host/home/me/Desktop")), support }.foldsRoot();
    EXPECT_FALSE(FileOps::isLocal(remote));
    EXPECT_EQ(remote, QUrl(QStringLiteral("sftp://host/home/me/Desktop/Brimcove")));
    // The trailing slash must not lead to "Desktop//Brimcove", which would be a different URL for
    // the same folder.
    EXPECT_EQ((BrimcovePaths { QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/")), support }.foldsRoot()),
        QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/Brimcove")));
}

TEST_F(FileOpsTest, ProductionPathsFollowTheEnvironment)
{
    const auto paths = BrimcovePaths::production();
    ASSERT_TRUE(paths.has_value());
    EXPECT_EQ(paths->desktop, url(desktop()));
    EXPECT_EQ(paths->support, url(dataHome() + QStringLiteral("/Brimcove")));
    EXPECT_EQ(paths->foldsRoot(), url(desktop() + QStringLiteral("/Brimcove")));
    // Working out the paths creates nothing; the support folder is still missing afterwards.
    EXPECT_FALSE(QFile::exists(dataHome() + QStringLiteral("/Brimcove")));
}

TEST_F(FileOpsTest, ADesktopThatIsTheHomeFolderIsNotLocated)
{
    // The trailing slash makes this setting differ from the home path as text, so a plain
    // comparison of strings would miss that both are the same folder.
    TreeBuilder(configHome()).file(QStringLiteral("user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    const auto paths = BrimcovePaths::production();
    ASSERT_FALSE(paths.has_value());
    EXPECT_FALSE(paths.error().text.isEmpty());
}

TEST_F(FileOpsTest, NamesThatDoNotSurviveDecodingAreRefused)
{
    EXPECT_EQ(FileOps::decodedName("Résumé.pdf"), QStringLiteral("Résumé.pdf"));
    // The byte 0xFF never occurs in UTF-8. Decoding it anyway would put a replacement character in
    // the name, which would then no longer lead to the file.
    EXPECT_FALSE(FileOps::decodedName("bad\xff.txt"));
    EXPECT_EQ(FileOps::decodedName("plain name\t.txt"), QStringLiteral("plain name\t.txt"));
}

} // namespace

/*
 * Checks which folders may become portals, what they are named, and how the list is renamed,
 * trimmed and stored as JSON. An add has to pass three hurdles: the URL must name a local folder,
 * the folder must lie outside the forbidden places and not be in the list yet, and the name must
 * be free among folds and portals. The fixture builds a small home tree for the tests that touch
 * the disk, while the JSON and state tests need none. Several tests compare the list with an
 * earlier copy, because a refused change must leave it as it was.
 */
#include "Folds/PortalList.h"
#include "Folds/PortalState.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QDir>

#include <nlohmann/json.hpp>

namespace
{

using JsonDecoding::Json;

// Written in lower case here, while the JSON test expects upper case, so the conversion is really
// exercised.
const QUuid knownId = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));

// GoogleTest makes a fresh fixture object for each test, so the list member starts out empty every
// time.
class PortalListTest : public TempHome
{
protected:
    void SetUp() override
    {
        // The base class sets up first, because the tree is then built below its root. Work/Deep
        // gives two depths below the folds root, and notes.txt serves as the entry that is no
        // folder.
        TempHome::SetUp();
        TreeBuilder(root()).build(QStringLiteral(R"(
            home/Desktop/Brimcove/Work/Deep/
            home/Desktop/Inside/
            home/Projects/
            home/Other/Projects/
            home/notes.txt = text
        )"));
    }

    BrimcovePaths paths() const { return { url(desktop()), url(dataHome() + QStringLiteral("/Brimcove")) }; }
    // The text is joined as it stands, so a test can pass a trailing slash, a single dot or a
    // dot-dot step.
    QUrl at(const QString& relativeToHome) const { return url(home() + QLatin1Char('/') + relativeToHome); }

    // Takes the folder first so that the name and the fold names can be left out, unlike
    // PortalList::add, which takes the name first. It works on the fixture's list, so portals pile
    // up within one test.
    std::expected<Portal, BrimcoveError> add(
        const QUrl& folder, const std::optional<QString>& name = std::nullopt, const QStringList& foldNames = {})
    {
        return list.add(name, folder, paths(), foldNames);
    }

    PortalList list;
};

TEST_F(PortalListTest, DesktopAndFoldsRootAreRefusedButTheirNeighboursPass)
{
    TreeBuilder(home()).symlink(QStringLiteral("DeskLink"), desktop());
    TreeBuilder(home()).symlink(QStringLiteral("WorkLink"), desktop() + QStringLiteral("/Brimcove/Work"));
    // Being near the desktop is no reason for refusal: a sibling of the folds root passes, and so
    // does the home folder that contains the desktop. The links lie outside the desktop by their
    // own path, so they are refused only if the check follows them to their targets.
    const struct {
        QString folder;
        bool allowed;
    } cases[] = {
        { QStringLiteral("Desktop"), false },
        { QStringLiteral("Desktop/"), false },
        { QStringLiteral("DeskLink"), false },
        { QStringLiteral("Desktop/Brimcove"), false },
        { QStringLiteral("Desktop/Brimcove/Work"), false },
        { QStringLiteral("Desktop/Brimcove/Work/Deep"), false },
        { QStringLiteral("WorkLink"), false },
        { QStringLiteral("Desktop/Inside"), true },
        { QStringLiteral("."), true },
    };
    for (const auto& c : cases) {
        // A new list for each case keeps a portal accepted earlier from influencing the next
        // answer.
        PortalList scratch;
        const auto added = scratch.add(std::nullopt, at(c.folder), paths(), {});
        EXPECT_EQ(added.has_value(), c.allowed) << qPrintable(c.folder);
        if (!c.allowed) {
            EXPECT_EQ(added.error(), BrimcoveError::portalNotAllowed()) << qPrintable(c.folder);
            EXPECT_TRUE(scratch.portals.isEmpty());
        }
    }
}

TEST_F(PortalListTest, MissingFoldsRootSkipsItsCheck)
{
    // With the folds root gone there is nothing to compare a folder with, and that must not turn
    // into a refusal.
    ASSERT_TRUE(QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively());
    EXPECT_TRUE(add(at(QStringLiteral("Projects"))));
    EXPECT_TRUE(add(at(QStringLiteral("Desktop/Inside"))));
}

TEST_F(PortalListTest, WhatIsNoFolderIsRefusedByItsLastComponent)
{
    TreeBuilder(home()).symlink(QStringLiteral("NoteLink"), home() + QStringLiteral("/notes.txt"));
    // The error carries the last component of the URL as it was passed: the link's own name and
    // not that of its target, and "Gone" without the trailing slash. In the last row the path does
    // exist on this machine, so the foreign host alone is what makes it fail.
    const struct {
        QUrl folder;
        const char* name;
    } cases[] = {
        { at(QStringLiteral("notes.txt")), "notes.txt" },
        { at(QStringLiteral("NoteLink")), "NoteLink" },
        { at(QStringLiteral("Gone/")), "Gone" },
        { QUrl(QStringLiteral("https://example.org/shared/Projects")), "Projects" },
        { QUrl(QStringLiteral("file://otherhost") + home() + QStringLiteral("/Projects")), "Projects" },
    };
    for (const auto& c : cases) {
        const auto added = add(c.folder);
        // This has to be fatal, since reading error() from a std::expected that holds a value is
        // undefined.
        ASSERT_FALSE(added) << qPrintable(c.folder.toString());
        EXPECT_EQ(added.error(), BrimcoveError::notAFolder(QString::fromUtf8(c.name)));
    }
    EXPECT_TRUE(list.portals.isEmpty());
}

TEST_F(PortalListTest, TheSameFolderByAnotherPathIsPortalExists)
{
    TreeBuilder(root()).symlink(QStringLiteral("ProjectsLink"), home() + QStringLiteral("/Projects"));
    // The name differs from the folder's, so the error below can be seen to report the existing
    // portal's name.
    const auto first = add(at(QStringLiteral("Projects")), QStringLiteral("Mine"));
    ASSERT_TRUE(first);
    const PortalList before = list;
    // Three other spellings of one folder: through a symbolic link, through a dot-dot step and
    // with a trailing slash. Comparing the URLs as text would miss them.
    for (const QUrl& again : { url(root() + QStringLiteral("/ProjectsLink")), at(QStringLiteral("Other/../Projects")),
             at(QStringLiteral("Projects/")) }) {
        const auto added = add(again);
        ASSERT_FALSE(added) << qPrintable(again.toString());
        EXPECT_EQ(added.error(), BrimcoveError::portalExists(QStringLiteral("Mine")));
        EXPECT_EQ(list, before);
    }
}

TEST_F(PortalListTest, AStalePortalIsPassedOverUntilItsPathNamesAFolderAgain)
{
    ASSERT_TRUE(add(at(QStringLiteral("Projects")), QStringLiteral("Old")));
    // The portal stays in the list while its folder is gone, and adding a different folder must
    // still work.
    ASSERT_TRUE(QDir(home() + QStringLiteral("/Projects")).removeRecursively());

    const auto other = add(at(QStringLiteral("Other")));
    ASSERT_TRUE(other) << qPrintable(other.error().description());

    // A new folder at the old path makes the portal count again, as the match depends on what the
    // path names at the time of the add.
    ASSERT_TRUE(QDir().mkdir(home() + QStringLiteral("/Projects")));
    const auto again = add(at(QStringLiteral("Projects")));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), BrimcoveError::portalExists(QStringLiteral("Old")));
    EXPECT_EQ(list.portals.size(), 2);
}

TEST_F(PortalListTest, NamesAreCleanedAndNumberedAgainstFoldsAndPortals)
{
    // The folder "..." has a valid name on disk, but cleaning strips its dots and leaves nothing,
    // so the name falls back to "Folder".
    TreeBuilder(home()).folder(QStringLiteral("...")).folder(QStringLiteral("Café"));
    // A name taken from the folder gets a number until it is free. With folds "projects" and
    // "Projects 2", the folder Projects clashes at 1 by case and at 2 exactly, so it becomes
    // "Projects 3". A name given by the user is never numbered but refused, and the error holds
    // its cleaned form, so " .Inbox" is reported as "Inbox". A blank given name counts as none
    // given.
    const struct {
        const char* what;
        std::optional<QString> name;
        QString folder;
        QStringList foldNames;
        QStringList portalNames; // portals already in the list, on other folders
        std::optional<QString> chosen; // absent: nameTaken
        QString taken = {};
    } cases[] = {
        { "free", std::nullopt, QStringLiteral("Projects"), {}, {}, QStringLiteral("Projects") },
        { "fold in other case", std::nullopt, QStringLiteral("Projects"), { QStringLiteral("projects") }, {},
            QStringLiteral("Projects 2") },
        { "numbered too", std::nullopt, QStringLiteral("Projects"),
            { QStringLiteral("projects"), QStringLiteral("Projects 2") }, {}, QStringLiteral("Projects 3") },
        { "portal name", std::nullopt, QStringLiteral("Projects"), {}, { QStringLiteral("PROJECTS") },
            QStringLiteral("Projects 2") },
        { "canonically equal fold", std::nullopt, QStringLiteral("Café"), { QStringLiteral("CAFE\u0301") }, {},
            QStringLiteral("Café 2") },
        { "given name clashes", QStringLiteral("Inbox"), QStringLiteral("Projects"), { QStringLiteral("INBOX") }, {},
            std::nullopt, QStringLiteral("Inbox") },
        { "given name cleaned", QStringLiteral("  a/b:c "), QStringLiteral("Projects"), {}, {},
            QStringLiteral("a-b-c") },
        { "given name cleaned clashes", QStringLiteral(" .Inbox"), QStringLiteral("Projects"),
            { QStringLiteral("inbox") }, {}, std::nullopt, QStringLiteral("Inbox") },
        { "blank given name", QStringLiteral(" \t"), QStringLiteral("Projects"), {}, {}, QStringLiteral("Projects") },
        { "folder cleans to nothing", std::nullopt, QStringLiteral("..."), {}, {}, QStringLiteral("Folder") },
        { "Folder numbered", std::nullopt, QStringLiteral("..."), { QStringLiteral("folder") }, {},
            QStringLiteral("Folder 2") },
    };
    for (const auto& c : cases) {
        PortalList scratch;
        // These are appended directly, without the checks of add(), and point to another folder,
        // so that only their names can get in the way.
        for (const QString& name : c.portalNames)
            scratch.portals.append({ QUuid::createUuid(), name, at(QStringLiteral("Other")) });
        const PortalList before = scratch;
        const auto added = scratch.add(c.name, at(c.folder), paths(), c.foldNames);
        if (c.chosen) {
            ASSERT_TRUE(added) << c.what << ": " << qPrintable(added.error().description());
            EXPECT_EQ(added->name, *c.chosen) << c.what;
            // A new portal goes to the end of the list, and the caller gets back an equal copy of
            // it.
            EXPECT_EQ(scratch.portals.last(), *added);
            EXPECT_EQ(added->folder, at(c.folder));
            EXPECT_FALSE(added->id.isNull());
        } else {
            ASSERT_FALSE(added) << c.what;
            EXPECT_EQ(added.error(), BrimcoveError::nameTaken(c.taken)) << c.what;
            EXPECT_EQ(scratch, before);
        }
    }
}

TEST_F(PortalListTest, RenameChecksTheNameAgainstOthersOnly)
{
    ASSERT_TRUE(add(at(QStringLiteral("Projects"))));
    ASSERT_TRUE(add(at(QStringLiteral("Other")), QStringLiteral("Elsewhere")));
    const QUuid id = list.portals.first().id;
    // The rows share one list and run in order, so each expected name builds on the rows before
    // it: "New-Name" from the second row must survive all the later ones. A blank name succeeds
    // without changing anything. The nameTaken error holds the cleaned name, whereas foldMissing
    // keeps the typed text with its blanks.
    const struct {
        const char* what;
        QUuid id;
        QString typed;
        std::optional<BrimcoveError> error;
        QString name;
    } cases[] = {
        { "own name in other case", id, QStringLiteral("PROJECTS"), std::nullopt, QStringLiteral("PROJECTS") },
        { "cleaned", id, QStringLiteral(" New/Name "), std::nullopt, QStringLiteral("New-Name") },
        { "blank changes nothing", id, QStringLiteral("   "), std::nullopt, QStringLiteral("New-Name") },
        { "a fold's name", id, QStringLiteral("work"), BrimcoveError::nameTaken(QStringLiteral("work")),
            QStringLiteral("New-Name") },
        { "another portal's name", id, QStringLiteral("elsewhere "),
            BrimcoveError::nameTaken(QStringLiteral("elsewhere")), QStringLiteral("New-Name") },
        { "unknown portal", QUuid::createUuid(), QStringLiteral(" Typed "),
            BrimcoveError::foldMissing(QStringLiteral(" Typed ")), QStringLiteral("New-Name") },
    };
    for (const auto& c : cases) {
        const auto renamed = list.rename(c.id, c.typed, { QStringLiteral("Work") });
        EXPECT_EQ(renamed.has_value(), !c.error) << c.what;
        // The expectation above does not stop the test, so error() is read only when there is one.
        if (c.error && !renamed) {
            EXPECT_EQ(renamed.error(), *c.error) << c.what;
        }
        EXPECT_EQ(list.portals.first().name, c.name) << c.what;
        EXPECT_EQ(list.portals.last().name, QStringLiteral("Elsewhere")) << c.what;
    }
}

TEST_F(PortalListTest, RemovingTwiceChangesNothingTheSecondTime)
{
    ASSERT_TRUE(add(at(QStringLiteral("Projects"))));
    ASSERT_TRUE(add(at(QStringLiteral("Other"))));
    // The id is copied out, since a reference into the list would not outlive the removal.
    const QUuid first = list.portals.first().id;
    list.remove(first);
    const PortalList after = list;
    // An id that is no longer in the list is ignored without an error.
    list.remove(first);
    EXPECT_EQ(list, after);
    ASSERT_EQ(list.portals.size(), 1);
    EXPECT_EQ(list.portals.first().name, QStringLiteral("Other"));
}

TEST(PortalJsonTest, WritesMembersInOrderWithAnUpperCaseId)
{
    const Portal portal { knownId, QStringLiteral("Projects"), QUrl::fromLocalFile(QStringLiteral("/home/a b/P")) };
    // Compared as text, so the member order counts: id, name, folder. The plain nlohmann::json
    // type would sort the members by name and put folder first. The id has no braces, and the
    // space in the path is written as %20.
    const std::string text = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Projects",)"
                             R"("folder":"file:///home/a%20b/P"})";
    EXPECT_EQ(JsonDecoding::text(portal.toJson()).toStdString(), text);
    EXPECT_EQ(portal.foldId(), QStringLiteral("portal:E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));

    const PortalList list { { portal } };
    EXPECT_EQ(JsonDecoding::text(list.toJson()).toStdString(), R"({"portals":[)" + text + "]}");
    EXPECT_EQ(PortalList::fromJson(list.toJson()), list);
    EXPECT_EQ(JsonDecoding::text(PortalList {}.toJson()).toStdString(), R"({"portals":[]})");

    // Reading is more lenient than writing: the members may come in another order, an unknown one
    // is ignored, and the id may be in lower case.
    const auto lower = Portal::fromJson(*JsonDecoding::parse(
        R"({"folder":"file:///home/a%20b/P","extra":1,"name":"Projects","id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})"));
    EXPECT_EQ(lower, portal);
}

TEST(PortalJsonTest, OneBadPortalFailsTheWholeList)
{
    const std::string good = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"P","folder":"file:///p"})";
    // Each text is valid JSON with one defect in its structure. In the fourth the first portal is
    // fine and the second lacks its folder, and the good one must not be kept alone. The braced id
    // is refused although QUuid itself can read that form.
    const std::string cases[] = {
        R"({})",
        R"({"portals":{}})",
        R"([])",
        R"({"portals":[)" + good + R"(,{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E50","name":"Q"}]})",
        R"({"portals":[{"name":"P","folder":"file:///p"}]})",
        R"({"portals":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","folder":"file:///p"}]})",
        R"({"portals":[{"id":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}","name":"P","folder":"file:///p"}]})",
        R"({"portals":[{"id":"E621E1F8C36C495A93FC0C247A3E6E5F","name":"P","folder":"file:///p"}]})",
        R"({"portals":[{"id":"not-a-uuid","name":"P","folder":"file:///p"}]})",
        R"({"portals":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"P","folder":""}]})",
        R"({"portals":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"P","folder":"http://[::1"}]})",
        R"({"portals":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":7,"folder":"file:///p"}]})",
        R"({"portals":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"P","folder":null}]})",
    };
    // Proves that the good entry decodes on its own, so that a failure below comes from the defect
    // in the case.
    ASSERT_TRUE(PortalList::fromJson(*JsonDecoding::parse(QByteArray::fromStdString(R"({"portals":[)" + good + "]}"))));
    for (const std::string& text : cases) {
        const auto json = JsonDecoding::parse(QByteArray::fromStdString(text));
        // Parsing must succeed, otherwise the refusal would come from the parser and say nothing
        // about fromJson.
        ASSERT_TRUE(json) << text;
        EXPECT_FALSE(PortalList::fromJson(*json)) << text;
    }
}

TEST(PortalStateTest, EqualityLooksAtTheEntriesOnlyWhenAvailable)
{
    const QList<QUrl> entries { QUrl::fromLocalFile(QStringLiteral("/p/a")) };
    EXPECT_EQ(PortalState::available(entries), PortalState::available(entries));
    EXPECT_NE(PortalState::available(entries), PortalState::available({}));
    // An available portal without entries is an empty folder, which must stay distinct from one
    // that cannot be reached.
    EXPECT_NE(PortalState::available({}), PortalState::unavailable());
    EXPECT_EQ(PortalState::denied(), PortalState::denied());
    EXPECT_NE(PortalState::denied(), PortalState::unavailable());
}

} // namespace

/*
 * Runs the planner against real files in a temporary home and checks which files it would move,
 * where to and in what order. A test builds a Desktop tree, adjusts tags or times, asks for a plan
 * and compares it as lines of text. The planner itself is made anew for each plan, so anything
 * that carries over from one plan to the next has to live outside that object. Nothing is moved by
 * a plan; the tests that need a moved or renamed file do it themselves.
 */
#include "Tidy/TidyPlanner.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"
#include "Tidy/FileFacts.h"
#include "Tidy/FileTags.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Condition = CustomRule::Condition;
using Lines = std::vector<std::string>;

// The ID is new on each call, as these tests compare the planned moves and not the rules.
CustomRule rule(Condition condition, const QString& value, const QString& fold, bool enabled = true)
{
    return { QUuid::createUuid(), enabled, condition, value, fold };
}

// Drops the standard custom rule so that a file's type alone decides its fold, unless a test adds
// rules of its own.
TidyRules categoriesOnly()
{
    TidyRules rules = TidyRules::standard();
    rules.custom.clear();
    return rules;
}

class TidyPlannerTest : public TempHome
{
protected:
    TidyPlanner planner() const { return { { url(desktop()), url(dataHome() + QStringLiteral("/Brimcove")) } }; }
    TreeBuilder desk() const { return TreeBuilder(desktop()); }
    QString fold(const QString& name) const { return desktop() + QStringLiteral("/Brimcove/") + name; }

    // Unwraps the plan for tests that expect success. An error is recorded as a test failure with
    // its description, and an empty list is returned so the test can go on. Tests that expect an
    // error call `planner().plan` directly.
    QList<PlannedMove> plan(const TidyRules& rules, const std::optional<QDateTime>& addedAfter = std::nullopt,
        const QDateTime& now = QDateTime::currentDateTimeUtc(), const TidyPlanner::StabilityTest& isStable = {}) const
    {
        auto moves = planner().plan(rules, addedAfter, now, isStable);
        EXPECT_TRUE(moves.has_value()) << (moves ? "" : moves.error().description().toStdString());
        return moves.value_or(QList<PlannedMove> {});
    }

    // "source name -> fold/destination name" for each move, in plan order.
    std::vector<std::string> describe(const QList<PlannedMove>& moves) const
    {
        std::vector<std::string> lines;
        for (const PlannedMove& move : moves) {
            // Checked for every move, because the text line shows just the last parts of both
            // paths. A source from a subfolder or a destination outside its fold would otherwise
            // go unseen.
            EXPECT_EQ(QFileInfo(move.source.toLocalFile()).path(), desktop());
            EXPECT_EQ(QFileInfo(move.destination.toLocalFile()).path(), fold(move.fold));
            lines.push_back((move.source.fileName() + QStringLiteral(" -> ") + move.fold + QLatin1Char('/')
                + move.destination.fileName())
                                .toStdString());
        }
        return lines;
    }

    FileFacts facts(const QString& name) const
    {
        // Meant for files that exist: `value()` throws when there are no facts to return.
        return FileFacts::of(url(desktop() + QLatin1Char('/') + name)).value();
    }
};

TEST_F(TidyPlannerTest, LeavesOutEverythingButOrdinaryFiles)
{
    // A file is left out for its own kind or name, or for what lies beside it. `listed.png` is
    // named in the `.hidden` file, and `report.pdf` has a `report.pdf.part` next to it.
    // `unknown.qqzzx` and `launcher.desktop` stay put under category rules alone. That leaves
    // `target.png` as the single move.
    desk().build(QStringLiteral(R"(
        Folder.png/
        target.png
        link.png -> target.png
        dangling.png -> nowhere.png
        .hidden.png
        listed.png
        .hidden = listed.png
        report.pdf
        report.pdf.part
        movie.crdownload
        Brimcove/Images/
        unknown.qqzzx
        launcher.desktop
    )"));
    // The byte 0xFF cannot occur in UTF-8, so this name has no faithful `QString` form and has to
    // be created, and later removed, through raw bytes.
    desk().rawFile(QByteArray("bad\xff.png"));
    // A named pipe with an image's extension: the name alone would qualify, but it is not a
    // regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(desktop() + QStringLiteral("/pipe.png")).constData(), 0644), 0);

    EXPECT_EQ(describe(plan(categoriesOnly())), Lines { "target.png -> Images/target.png" });

    const struct {
        const char* name;
        bool movable;
    } cases[] = {
        { "target.png", true },
        { "Folder.png", false },
        { "link.png", false },
        { "dangling.png", false },
        { ".hidden.png", false },
        { "listed.png", false },
        { "report.pdf", false },
        { "movie.crdownload", false },
        { "Brimcove", false },
        { "pipe.png", false },
        { "missing.png", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TidyPlanner::isMovable(url(desktop() + QLatin1Char('/') + QString::fromUtf8(c.name))), c.movable)
            << c.name;
    // The path is that of a movable file, but the URL names another host. The next check adds a
    // trailing slash, which marks a folder, and is turned down as well.
    EXPECT_FALSE(TidyPlanner::isMovable(QUrl(QStringLiteral("file://otherhost") + desktop() + "/target.png")));
    EXPECT_FALSE(TidyPlanner::isMovable(url(desktop() + QStringLiteral("/target.png/"))));
    // The temporary folder's clean-up cannot reach a name it cannot decode.
    EXPECT_EQ(::unlink((QFile::encodeName(desktop()) + "/bad\xff.png").constData()), 0);
}

TEST_F(TidyPlannerTest, FirstMatchingRuleWins)
{
    desk().build(QStringLiteral(R"(
        invoice.pdf
        other.pdf
        photo.png
        tagged.txt
        plain.txt
        skipped.qqzzx
    )"));
    // Spaces around the tags, the trailing comma and the lower-case `work` must not keep the rule
    // for `Work` from matching.
    desk().xattr(QStringLiteral("tagged.txt"), "user.xdg.tags", " Red , work ,");
    TidyRules rules = categoriesOnly();
    // With documents off, the PDF and text files can move by a custom rule alone, so their results
    // say which rule took them.
    rules.enabled.remove(FileCategory::documents);
    // `invoice.pdf` fits the INV, PDF and "i" rules, and the first of them takes it. `other.pdf`
    // passes the disabled rule and reaches the PDF rule, whose fold has its colon turned into a
    // dash. `photo.png` has no "i" and falls through to its category. `skipped.qqzzx` belongs to
    // no enabled category, yet a custom rule can still move it.
    rules.custom = {
        rule(Condition::nameBegins, QStringLiteral("photo"), QStringLiteral(" .. ")), // no usable fold: passed over
        rule(Condition::nameContains, QStringLiteral("other"), QStringLiteral("Never"), false),
        rule(Condition::nameContains, QStringLiteral("INV"), QStringLiteral("Invoices")),
        rule(Condition::extensionIs, QStringLiteral(".pdf"), QStringLiteral("PDF: all")),
        rule(Condition::hasTag, QStringLiteral("Work"), QStringLiteral("Work")),
        rule(Condition::nameContains, QStringLiteral("i"), QStringLiteral("Catch")),
    };
    EXPECT_EQ(describe(plan(rules)),
        (Lines { "invoice.pdf -> Invoices/invoice.pdf", "other.pdf -> PDF- all/other.pdf",
            "photo.png -> Images/photo.png", "plain.txt -> Catch/plain.txt", "skipped.qqzzx -> Catch/skipped.qqzzx",
            "tagged.txt -> Work/tagged.txt" }));
}

TEST_F(TidyPlannerTest, NumbersAgainstTheFoldAndTheNamesAlreadyPlanned)
{
    // `Doc.txt` and `doc.txt` have to exist side by side, so this test needs a file system that
    // tells case apart. The planner must still treat names that differ only in case as a clash.
    TreeBuilder(desktop()).build(QStringLiteral(R"(
        Brimcove/Images/IMG_1.png
        Brimcove/Images/IMG_1 2.png
        Brimcove/Images/img_2.png
        Brimcove/Images/notes 2 -> gone
        IMG_1.png
        IMG_2.png
        Doc.txt
        doc.txt
        archive.tar.gz
        notes
    )"));
    desk().xattr(QStringLiteral("Doc.txt"), "user.xdg.tags", "one");
    desk().xattr(QStringLiteral("doc.txt"), "user.xdg.tags", "two");
    desk().xattr(QStringLiteral("archive.tar.gz"), "user.xdg.tags", "one");
    desk().xattr(QStringLiteral("notes"), "user.xdg.tags", "three");
    // Seed a clash for the tar before planning: the fold is listed, not asked name by name.
    QDir().mkpath(fold(QStringLiteral("Invoices")));
    TreeBuilder(fold(QStringLiteral("Invoices"))).file(QStringLiteral("ARCHIVE.tar.gz"));
    TreeBuilder(desktop()).file(QStringLiteral("Brimcove/Images/notes"));
    TidyRules rules = categoriesOnly();
    // The two spellings of the invoices fold are deliberate: the documents tagged `one` and `two`
    // must meet in one fold and be numbered against each other.
    rules.custom = {
        rule(Condition::hasTag, QStringLiteral("one"), QStringLiteral("Invoices")),
        rule(Condition::hasTag, QStringLiteral("two"), QStringLiteral("invoices")),
        rule(Condition::hasTag, QStringLiteral("three"), QStringLiteral("Images")),
    };
    const Lines lines = describe(plan(rules));
    // Asserted, because the lines are read by index below.
    ASSERT_EQ(lines.size(), 6) << ::testing::PrintToString(lines);
    // The number goes before the last extension, giving `archive.tar 2.gz`. The clash is with
    // `ARCHIVE.tar.gz`, so names are compared without regard to case.
    EXPECT_EQ(lines[0], std::string("archive.tar.gz -> Invoices/archive.tar 2.gz"));
    // Doc.txt and doc.txt tie in name order; whichever comes first keeps its name.
    const Lines docs { lines[1], lines[2] };
    // Both rules' folds are the existing "Invoices": no case variant is made beside it.
    EXPECT_TRUE(docs == Lines({ "Doc.txt -> Invoices/Doc.txt", "doc.txt -> Invoices/doc 2.txt" })
        || docs == Lines({ "doc.txt -> Invoices/doc.txt", "Doc.txt -> Invoices/Doc 2.txt" }))
        << ::testing::PrintToString(docs);
    // Both `IMG_1.png` and `IMG_1 2.png` are taken, so counting goes on to 3. `IMG_2.png` clashes
    // only with `img_2.png` and gets 2, keeping its own spelling.
    EXPECT_EQ(lines[3], std::string("IMG_1.png -> Images/IMG_1 3.png"));
    EXPECT_EQ(lines[4], std::string("IMG_2.png -> Images/IMG_2 2.png"));
    // "notes" is taken, and so is "notes 2" by a dangling link.
    EXPECT_EQ(lines[5], std::string("notes -> Images/notes 3"));
}

TEST_F(TidyPlannerTest, CategoryFoldsTakeTheSpellingOfAnExistingFold)
{
    // `images` is a folder, so its lower-case spelling is kept. `documents` is a plain file and
    // cannot serve as a fold, so the category's own spelling is used.
    TreeBuilder(desktop()).build(QStringLiteral(R"(
        Brimcove/images/old.png
        Brimcove/documents = a file, not a fold
        photo.png
        letter.txt
    )"));
    const Lines lines = describe(plan(categoriesOnly()));
    EXPECT_EQ(lines, Lines({ "letter.txt -> Documents/letter.txt", "photo.png -> images/photo.png" }));
}

TEST_F(TidyPlannerTest, ARenamedOrChangedOldFileIsNotNewButOneMovedInIs)
{
    desk().build(QStringLiteral("old.png"));
    // The cut-off equals the file's own added date, which does not count as after it.
    const QDateTime cutOff = facts(QStringLiteral("old.png")).added;
    // This plan has to run before the rename. What it learns about `old.png` must outlast the
    // planner, since the plan at the end uses a new one.
    EXPECT_TRUE(plan(categoriesOnly(), cutOff).isEmpty()); // seen for the first time here
    QThread::msleep(20); // so that the changes below take a later status-change time
    ASSERT_TRUE(QFile::rename(desktop() + QStringLiteral("/old.png"), desktop() + QStringLiteral("/renamed.png")));
    ASSERT_EQ(::chmod(qPrintable(desktop() + QStringLiteral("/renamed.png")), 0600), 0);
    // Shows that the date alone would now pass for new. If `renamed.png` is left out below, it is
    // because the file was recognised as already seen.
    ASSERT_GT(facts(QStringLiteral("renamed.png")).added, cutOff);
    // Created outside the Desktop and then moved in, so no earlier plan has seen it there.
    TreeBuilder(home()).file(QStringLiteral("elsewhere.png"));
    ASSERT_TRUE(QFile::rename(home() + QStringLiteral("/elsewhere.png"), desktop() + QStringLiteral("/arrived.png")));
    EXPECT_EQ(describe(plan(categoriesOnly(), cutOff)), Lines({ "arrived.png -> Images/arrived.png" }));
}

TEST_F(TidyPlannerTest, CutOffCountsFilesAddedStrictlyAfterIt)
{
    desk().build(QStringLiteral("a.png\nb.png"));
    const QDateTime addedA = facts(QStringLiteral("a.png")).added;
    const QDateTime addedB = facts(QStringLiteral("b.png")).added;
    // The two files may get their dates in either order, or even the same one, so the bounds are
    // taken with `max` and `min`. A cut-off at the later date admits neither file; one millisecond
    // before the earlier date admits both.
    const QDateTime later = std::max(addedA, addedB);
    const QDateTime earlier = std::min(addedA, addedB);
    EXPECT_TRUE(plan(categoriesOnly(), later).isEmpty());
    EXPECT_EQ(plan(categoriesOnly(), earlier.addMSecs(-1)).size(), 2);
    EXPECT_EQ(plan(categoriesOnly(), std::nullopt).size(), 2);

    // The creation date is used only when there is no added date. In the third case the added date
    // is 5 s before the cut-off, so the file is old although its creation date is 5 s after. With
    // neither date known a file is not new.
    const struct {
        std::optional<QDateTime> added;
        std::optional<QDateTime> created;
        bool isNew;
    } cases[] = {
        { later, std::nullopt, false },
        { later.addMSecs(1), std::nullopt, true },
        { later.addSecs(-5), later.addSecs(5), false }, // the added date comes first
        { std::nullopt, later.addSecs(5), true },
        { std::nullopt, std::nullopt, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TidyPlanner::isNew(c.added, c.created, later), c.isNew);
}

TEST_F(TidyPlannerTest, SweepClaimsOldFilesButNotThoseKept)
{
    // Setting old times is not enough to make a file due, as its status change is still recent.
    // The test therefore also passes a later `now` to the plan.
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-400);
    desk().build(QStringLiteral("old.png\nkept.png\nfresh.png\nruled.png"));
    for (const char* name : { "old.png", "kept.png", "ruled.png" })
        desk().times(QString::fromUtf8(name), longAgo);
    // A date 100 days ahead is still in the future when the plan runs about 30 days from now, so
    // the sweep must pass this file by.
    desk().times(QStringLiteral("fresh.png"), QDateTime::currentDateTimeUtc().addDays(100));
    desk().xattr(QStringLiteral("kept.png"), "user.xdg.tags", "KEEP");
    // The status change time cannot be set; the newest of them is the latest touch of the old files.
    QDateTime latest;
    for (const char* name : { "old.png", "kept.png", "ruled.png" })
        latest = std::max({ latest, facts(QString::fromUtf8(name)).added, facts(QString::fromUtf8(name)).modified,
            facts(QString::fromUtf8(name)).accessed });

    TidyRules rules = categoriesOnly();
    rules.custom = { rule(Condition::nameBegins, QStringLiteral("ruled"), QStringLiteral("Ruled")) };
    // The keep tag is written ` keep ` here and `KEEP` on the file; padding and case must not
    // matter.
    rules.sweep = { true, 30, QStringLiteral("Old Stuff"), QStringLiteral(" keep ") };
    // Thirty days of 86,400 s after the newest touch of the three files, so each has reached the
    // bound by then. `ruled.png` is old enough too, but its custom rule comes before the sweep,
    // while the sweep comes before the category for `old.png`.
    const QDateTime due = latest.addSecs(30 * 86400);
    EXPECT_EQ(describe(plan(rules, std::nullopt, due)),
        (Lines { "fresh.png -> Images/fresh.png", "kept.png -> Images/kept.png", "old.png -> Old Stuff/old.png",
            "ruled.png -> Ruled/ruled.png" }));
    // One second less must leave `old.png` to its category. `latest` may belong to one of the
    // other two files, so this counts on all three having been touched within a second of each
    // other.
    const Lines early = describe(plan(rules, std::nullopt, due.addSecs(-1)));
    EXPECT_EQ(std::count(early.begin(), early.end(), "old.png -> Images/old.png"), 1)
        << ::testing::PrintToString(early);

    // The sweep alone, as the daily sweep runs it.
    const TidyRules sweepOnly { {}, {}, rules.sweep };
    // With the custom rule gone, `ruled.png` falls to the sweep as well. `kept.png` and
    // `fresh.png` have no category to go to now and stay where they are.
    EXPECT_EQ(describe(plan(sweepOnly, std::nullopt, due)),
        (Lines { "old.png -> Old Stuff/old.png", "ruled.png -> Old Stuff/ruled.png" }));
}

TEST_F(TidyPlannerTest, StabilityIsAskedOnceAndOnlyAboutFilesThatWouldMove)
{
    // Only `a.png`, `b.pdf` and `busy.txt` have somewhere to go and nothing against them. `c.zip`
    // is held back by its `.part` neighbour and `x.qqzzx` has no category, so neither may reach
    // the stability test.
    desk().build(QStringLiteral(R"(
        a.png
        b.pdf
        busy.txt
        Folder/
        .secret.png
        x.qqzzx
        c.zip
        c.zip.part
    )"));
    QHash<QString, int> asked;
    // Counts the questions per file name. Asking has a side effect in a test that records
    // sightings, so a second question or one about an unmovable file matters.
    const auto isStable = [&](const QUrl& file) {
        ++asked[file.fileName()];
        return file.fileName() != QLatin1String("busy.txt");
    };
    const QList<PlannedMove> moves = plan(categoriesOnly(), std::nullopt, QDateTime::currentDateTimeUtc(), isStable);
    EXPECT_EQ(describe(moves), (Lines { "a.png -> Images/a.png", "b.pdf -> Documents/b.pdf" }));
    // `busy.txt` was asked about and turned down, so it appears here but not among the moves.
    const QHash<QString, int> expected { { "a.png", 1 }, { "b.pdf", 1 }, { "busy.txt", 1 } };
    EXPECT_EQ(asked, expected);
}

TEST_F(TidyPlannerTest, PlanFollowsNameOrderUnderTheCLocale)
{
    // The default locale belongs to the whole process, so it is put back before the result is
    // compared.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    desk().build(QStringLiteral("file 10.txt\nfile 2.txt\nFile 1.txt\nalpha.txt\nZed.txt"));
    Lines sources;
    for (const PlannedMove& move : plan(categoriesOnly()))
        sources.push_back(move.source.fileName().toStdString());
    QLocale::setDefault(saved);
    // Case is ignored and digits are compared as numbers: 1, 2, 10. Plain byte order would put
    // `File 1.txt` and `Zed.txt` first and `file 10.txt` before `file 2.txt`.
    EXPECT_EQ(sources, (Lines { "alpha.txt", "File 1.txt", "file 2.txt", "file 10.txt", "Zed.txt" }));
}

TEST_F(TidyPlannerTest, FailuresOfTheWholePlan)
{
    // Its one rule is switched off, so there is nothing to plan. With the Desktop removed, these
    // rules give an empty plan while rules that need a listing give an error.
    const TidyRules nothing { {}, { rule(Condition::nameIs, QStringLiteral("a"), QStringLiteral("A"), false) }, {} };
    ASSERT_TRUE(QDir(desktop()).removeRecursively());
    EXPECT_EQ(planner().plan(nothing, std::nullopt, QDateTime::currentDateTimeUtc()), QList<PlannedMove> {});
    EXPECT_EQ(planner().plan(categoriesOnly(), std::nullopt, QDateTime::currentDateTimeUtc()),
        std::unexpected(BrimcoveError::desktopUnavailable()));

    // The folds root is a link that leads out of the Desktop to `elsewhere` under the test root.
    // This is an error even for rules that move nothing, unlike the removed Desktop above.
    TreeBuilder(root()).build(
        QStringLiteral("elsewhere/\nhome/Desktop/a.png\nhome/Desktop/Brimcove -> ../../elsewhere"));
    for (const TidyRules& rules : { nothing, categoriesOnly() })
        EXPECT_EQ(planner().plan(rules, std::nullopt, QDateTime::currentDateTimeUtc()),
            std::unexpected(BrimcoveError::foldsRootOutsideDesktop()));
}

TEST(FileTagsTest, ParsesCommaSeparatedTrimmedTags)
{
    // Blank parts between commas are dropped, while the order and case of the remaining tags are
    // kept.
    EXPECT_EQ(FileTags::parse(" Red, Work ,,  ,Zürich"), QStringList({ "Red", "Work", "Zürich" }));
    EXPECT_EQ(FileTags::parse(""), QStringList {});
}

} // namespace

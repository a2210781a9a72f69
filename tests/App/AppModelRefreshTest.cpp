/*
 * Exercises AppModel refreshes against a real folder tree in a temporary home and checks the state
 * the model shows afterwards: problems, folds, items, portal states, watched folders and stored
 * layouts. A test builds files with tree(), creates the model with makeModel(), then alters the
 * disk, the refused paths or the fake watcher and calls refresh(). Read failures come from an
 * errno table consulted when a folder is opened, so they need no permission changes. Counters such
 * as changes and settingsWrites accumulate over a test, so later checks compare with values taken
 * earlier.
 */
#include "ModelFixture.h"

#include "Base/Words.h"
#include "Folds/Portal.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSignalSpy>

#include <vector>

#include <cstdio>

#include <sys/stat.h>

namespace
{

class AppModelRefreshTest : public ModelFixture
{
protected:
    // Draws a new id on each call, so a test that later looks the portal up by foldId() has to
    // keep the returned value.
    Portal portalAt(const QString& folder, const QString& name = QStringLiteral("Shelf"))
    {
        return { QUuid::createUuid(), name, url(folder) };
    }
    void storePortals(const QList<Portal>& portals)
    {
        PortalList list;
        list.portals = portals;
        model->settings().setPortals(list);
    }
    // Layouts differ in x alone, which makes x a tag: layoutAt(2) found under a name proves whose
    // layout it is.
    FoldLayout layoutAt(double x) { return FoldLayout::make({ x, 10, 200, 300 }, false); }
};

TEST_F(AppModelRefreshTest, ConstructionFailsOnlyWithoutADesktopAndThenReadsNothing)
{
    // A Desktop that is the home folder itself cannot be located.
    QFile dirs(configHome() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME\"\n");
    dirs.close();

    AppModel::Environment environment { nullptr, clock.scheduler(), FileOps::exclusiveRename, {}, {}, {}, {} };
    DesktopServices services;
    services.makeWatcher = [this](DesktopWatcherPort::OnChange) {
        ++watchersMade;
        return watcher.port();
    };
    const auto failed = AppModel::make(environment, services, iconChain(), widgetChain());
    // The test has to stop here if a model came back, because error() may be read only when there
    // is no value.
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().description(), QStringLiteral("The Desktop folder could not be found."));
    EXPECT_EQ(watchersMade, 0);

    // A Desktop that is missing on disk is still a location: construction passes and creates nothing.
    dirs.remove();
    QDir(desktop()).removeRecursively();
    makeModel(false);
    EXPECT_FALSE(QFileInfo::exists(dataHome() + QStringLiteral("/Brimcove")));
    EXPECT_FALSE(QFileInfo::exists(desktop()));
    EXPECT_EQ(watchersMade, 0);
    EXPECT_EQ(settingsWrites, 0);
}

// The count goes 1, 2, 2, 3: two refreshes with EACCES log once, EIO gives a new text, clearing
// logs nothing, and the same EIO text counts as new after the gap.
TEST_F(AppModelRefreshTest, AProblemIsLoggedWhenSetOrChangedAndAgainAfterItCleared)
{
    makeModel();
    const QString prefix = QStringLiteral("Problem: Brimcove cannot read the Desktop folder: ");
    const auto logged = [&] { return log->errors().filter(prefix).size(); };

    refuse(desktop(), EACCES);
    model->refresh();
    model->refresh();
    ASSERT_EQ(model->problems().size(), 1);
    EXPECT_EQ(model->problems().first(),
        QStringLiteral("Brimcove cannot read the Desktop folder: The folder “Desktop” could not be read: %1. %2")
            .arg(QString::fromLocal8Bit(strerror(EACCES)), Words::checkAccess));
    EXPECT_EQ(logged(), 1);

    refuse(desktop(), EIO); // a different text is logged again
    model->refresh();
    EXPECT_EQ(logged(), 2);

    refusals.clear();
    model->refresh();
    EXPECT_TRUE(model->problems().isEmpty());
    EXPECT_FALSE(model->desktopReadError());
    EXPECT_EQ(logged(), 2);

    // This text equals the last one logged. A model that kept remembering it while the folder was
    // readable would stay at 2.
    refuse(desktop(), EIO);
    model->refresh();
    EXPECT_EQ(logged(), 3);
}

// No refusal is set here: the folder is really gone and the open fails with ENOENT. The expected
// text ends after the system message, without the Words::checkAccess sentence used for EACCES.
TEST_F(AppModelRefreshTest, AMissingDesktopIsNamedWithoutAccessAdviceAndClearsWhenItAppears)
{
    makeModel();
    ASSERT_TRUE(QDir(desktop()).removeRecursively());
    model->refresh();
    ASSERT_EQ(model->problems().size(), 1);
    EXPECT_EQ(model->problems().first(),
        QStringLiteral("Brimcove cannot read the Desktop folder: The folder “Desktop” could not be read: %1.")
            .arg(QString::fromLocal8Bit(strerror(ENOENT))));

    tree().folder(QStringLiteral("Desktop"));
    model->refresh();
    EXPECT_TRUE(model->problems().isEmpty());
}

// Problems are listed by kind, not by when they arose: a watch or read problem of the Desktop
// comes before the folds root problem, even if it appears later.
TEST_F(AppModelRefreshTest, ProblemsKeepTheirOrder)
{
    makeModel();
    tree().file(QStringLiteral("Desktop/Brimcove"), "not a folder");
    watcher.succeeds = false;
    tree().folder(QStringLiteral("Shelf"));
    // The portal adds a folder to the watch list, so the refresh has a new request to make and
    // meets the failing watcher.
    storePortals({ portalAt(home() + QStringLiteral("/Shelf")) });
    model->refresh();
    EXPECT_EQ(model->problems(),
        QStringList(
            { QStringLiteral("Brimcove cannot watch the Desktop folder, so folds will not update on their own."),
                BrimcoveError::foldsRootOutsideDesktop().description() }));

    // A failed watch is tried again at the next refresh; once it runs the problem clears.
    watcher.succeeds = true;
    refuse(desktop(), EPERM);
    model->refresh();
    ASSERT_EQ(model->problems().size(), 2);
    EXPECT_TRUE(model->problems().first().startsWith(QStringLiteral("Brimcove cannot read the Desktop folder: ")));
    EXPECT_EQ(model->problems().last(), BrimcoveError::foldsRootOutsideDesktop().description());
}

// With one unwatchable folder the fake watcher answers false yet keeps the others in current, so
// the test can tell a partial watch from none.
TEST_F(AppModelRefreshTest, APortalThatCannotBeWatchedIsNamedAndTriedAgainAtEachRefresh)
{
    makeModel();
    tree().build(QStringLiteral("Shelf/\nAttic/\nDesktop/Brimcove/Work/"));
    watcher.unwatchable = { url(home() + QStringLiteral("/Attic")) };
    storePortals({ portalAt(home() + QStringLiteral("/Shelf")),
        portalAt(home() + QStringLiteral("/Attic"), QStringLiteral("Attic")) });
    model->refresh();
    const QString attic = QStringLiteral("Brimcove cannot watch the portal “Attic”, so it will not update on its own.");
    EXPECT_EQ(model->problems(), QStringList { attic });
    EXPECT_EQ(watcher.current,
        QList<QUrl>({ url(desktop()), url(desktop() + QStringLiteral("/Brimcove")), foldUrl(QStringLiteral("Work")),
            url(home() + QStringLiteral("/Shelf")) }))
        << "the Desktop, the folds and the other portal stay watched";
    EXPECT_EQ(log->errors().count(QStringLiteral("Problem: ") + attic), 1);

    // Nothing changes on disk or in the settings before the next refresh, so the extra request can
    // come only from the retry.
    const int requests = int(watcher.requests.size());
    model->refresh();
    EXPECT_EQ(watcher.requests.size(), requests + 1) << "tried again";
    EXPECT_EQ(log->errors().count(QStringLiteral("Problem: ") + attic), 1) << "logged once while it stays";
    watcher.unwatchable.clear();
    model->refresh();
    EXPECT_TRUE(model->problems().isEmpty());

    // An unwatchable fold is the Desktop's own problem.
    watcher.unwatchable = { foldUrl(QStringLiteral("Work")) };
    model->settings().setPortals({});
    model->refresh();
    EXPECT_EQ(model->problems(),
        QStringList {
            QStringLiteral("Brimcove cannot watch the Desktop folder, so folds will not update on their own.") });
}

// The refusal is in place before the model exists, so its first listing already fails and logs;
// the explicit refresh() after it meets the same error and must not log again.
TEST_F(AppModelRefreshTest, AnUnreadableFoldIsListedEmptyWithItsProblemLoggedOnce)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/a.txt
        Desktop/Brimcove/Play/b.txt
    )"));
    refuse(foldPath(QStringLiteral("Work")), EACCES);
    makeModel();
    model->refresh();

    EXPECT_EQ(foldIds(), QStringList({ QStringLiteral("Play"), QStringLiteral("Work") }));
    // A fold's read failure is kept under the fold's id and stays out of problems(), which is
    // checked empty at the end.
    ASSERT_EQ(model->foldProblems().keys(), QStringList { QStringLiteral("Work") });
    EXPECT_EQ(model->foldProblems().value(QStringLiteral("Work")),
        QStringLiteral("The folder “Work” could not be read: %1.").arg(QString::fromLocal8Bit(strerror(EACCES))));
    EXPECT_EQ(
        log->errors().filter(QStringLiteral("Problem: Fold Work: The folder “Work” could not be read")).size(), 1);
    EXPECT_EQ(model->items().value(QStringLiteral("Play")).size(), 1);
    EXPECT_TRUE(model->problems().isEmpty());
}

TEST_F(AppModelRefreshTest, ANameWithALineBreakStaysOnItsLogLine)
{
    // Written as it stands, this name would end its log line early and start another that reads
    // like a problem of the fold Play.
    const QString name = QStringLiteral("Work\nProblem: Fold Play: forged");
    tree().folder(QStringLiteral("Desktop/Brimcove/") + name);
    refuse(foldPath(name), EACCES);
    makeModel();
    model->refresh();

    ASSERT_EQ(log->errors().size(), 1);
    // The expected text holds a backslash followed by n, two characters, where the folder name has
    // the line break.
    EXPECT_TRUE(log->errors().first().startsWith(QStringLiteral("Problem: Fold Work\\nProblem: Fold Play: forged: ")))
        << qPrintable(log->errors().first());
    EXPECT_FALSE(log->errors().first().contains(u'\n'));
}

// A portal gets a fold entry whatever the state of its folder, but items only when it is
// available. EACCES and EPERM count as denied; a missing folder, EIO and a URL that is not local
// count as unavailable. A portal on the Desktop or within the folds root is unavailable too and is
// also marked misplaced, although its folder exists and no refusal is set for it.
TEST_F(AppModelRefreshTest, PortalStatesFollowTheirFolders)
{
    tree().build(QStringLiteral(R"(
        Shelf/one.txt
        Shelf/.hidden-by-dot
        Locked/
        Private/
        Broken/
        Desktop/Brimcove/Work/
        Desktop/Brimcove/Work/Inner/
    )"));
    makeModel();
    // The portals are kept in the table because their ids are random: the stored list and the
    // checks below must use the same ones.
    const struct {
        const char* label;
        Portal portal;
        PortalState::Kind state;
        bool misplaced;
    } cases[] = {
        { "available", portalAt(home() + QStringLiteral("/Shelf"), QStringLiteral("A")), PortalState::Kind::available,
            false },
        { "gone", portalAt(home() + QStringLiteral("/Gone"), QStringLiteral("B")), PortalState::Kind::unavailable,
            false },
        { "refused by EACCES", portalAt(home() + QStringLiteral("/Locked"), QStringLiteral("C")),
            PortalState::Kind::denied, false },
        { "refused by EPERM", portalAt(home() + QStringLiteral("/Private"), QStringLiteral("D")),
            PortalState::Kind::denied, false },
        { "failing otherwise", portalAt(home() + QStringLiteral("/Broken"), QStringLiteral("E")),
            PortalState::Kind::unavailable, false },
        { "not a local URL",
            { QUuid::createUuid(), QStringLiteral("F"), QUrl(QStringLiteral("https://example.org/x")) },
            PortalState::Kind::unavailable, false },
        { "the Desktop", portalAt(desktop(), QStringLiteral("G")), PortalState::Kind::unavailable, true },
        { "inside the folds root", portalAt(foldPath(QStringLiteral("Work/Inner")), QStringLiteral("H")),
            PortalState::Kind::unavailable, true },
    };
    refuse(home() + QStringLiteral("/Locked"), EACCES);
    refuse(home() + QStringLiteral("/Private"), EPERM);
    refuse(home() + QStringLiteral("/Broken"), EIO);
    QList<Portal> portals;
    for (const auto& c : cases)
        portals.append(c.portal);
    storePortals(portals);
    model->refresh();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString id = c.portal.foldId();
        // fold() gives a null pointer for an unknown id, so the test stops before the next line
        // dereferences it.
        ASSERT_TRUE(fold(id));
        EXPECT_EQ(*fold(id), (Fold { c.portal.folder, c.portal.id, c.portal.name }));
        EXPECT_EQ(model->portalStates().value(id, PortalState::unavailable()).kind(), c.state);
        EXPECT_EQ(model->misplacedPortals().contains(id), c.misplaced);
        EXPECT_EQ(model->items().contains(id), c.state == PortalState::Kind::available);
    }
    const QString shelf = cases[0].portal.foldId();
    ASSERT_EQ(model->items().value(shelf).size(), 1);
    EXPECT_EQ(model->items().value(shelf).first().name, QStringLiteral("one.txt"));
    EXPECT_EQ(model->portalStates().value(shelf, PortalState::unavailable()).entries(),
        QList<QUrl> { url(home() + QStringLiteral("/Shelf/one.txt")) });
    // Disk folds come first, then the portals in list order.
    EXPECT_EQ(foldIds().first(), QStringLiteral("Work"));
    EXPECT_FALSE(model->foldProblems().contains(shelf));
}

TEST_F(AppModelRefreshTest, ItemsCarryTheirKindByNameAndTheirModificationDate)
{
    const QDateTime modified = QDateTime(QDate(2025, 6, 1), QTime(12, 30, 15, 250), Qt::UTC);
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/notes.txt = plain words
        Desktop/Brimcove/Work/photo.png = not really a picture
        Desktop/Brimcove/Work/Sub/
        Desktop/Brimcove/Work/dangling -> nowhere
    )"));
    tree().times(QStringLiteral("Desktop/Brimcove/Work/notes.txt"), modified);
    makeModel();

    const QMimeDatabase mimes;
    const auto items = model->items().value(QStringLiteral("Work"));
    ASSERT_EQ(items.size(), 4);
    QHash<QString, FoldItem> byName;
    for (const FoldItem& item : items)
        byName.insert(item.name, item);
    // The comment of a MIME type is translated, so the expected text is looked up and not spelled
    // out.
    EXPECT_EQ(byName[QStringLiteral("notes.txt")].kind, mimes.mimeTypeForName(QStringLiteral("text/plain")).comment());
    EXPECT_EQ(byName[QStringLiteral("notes.txt")].modified, modified);
    EXPECT_EQ(byName[QStringLiteral("notes.txt")].url, url(foldPath(QStringLiteral("Work/notes.txt"))));
    EXPECT_EQ(byName[QStringLiteral("photo.png")].kind, mimes.mimeTypeForName(QStringLiteral("image/png")).comment());
    EXPECT_EQ(byName[QStringLiteral("Sub")].kind, mimes.mimeTypeForName(QStringLiteral("inode/directory")).comment());
    // The target does not exist, so a date here has to be that of the link itself.
    EXPECT_TRUE(byName[QStringLiteral("dangling")].modified.has_value());
}

// Every refresh lists each entry under the URL of the name it has now, whatever an earlier
// listing of the same folder found: a renamed entry, and one whose bytes came to decode to the very
// text that stood for them while they did not.
TEST_F(AppModelRefreshTest, EachRefreshListsEveryEntryUnderItsCurrentUrl)
{
    // 0xE9 opens a three-byte sequence in UTF-8 and the full stop cannot continue it, so the byte
    // decodes to the replacement character.
    const QByteArray latin("caf\xe9.txt"); // not UTF-8: shown as "caf\uFFFD.txt"
    const QByteArray replacement("caf\xef\xbf\xbd.txt"); // "caf\uFFFD.txt" in UTF-8
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/a.txt
        Desktop/Brimcove/Work/c.txt
    )"));
    TreeBuilder(foldPath(QStringLiteral("Work"))).rawFile(latin);
    makeModel();
    // A second listing before the renames gives anything kept from earlier listings a chance to be
    // reused wrongly.
    model->refresh();
    ASSERT_EQ(model->items().value(QStringLiteral("Work")).size(), 3);

    const QByteArray work = QFile::encodeName(foldPath(QStringLiteral("Work"))) + '/';
    ASSERT_EQ(::rename((work + "a.txt").constData(), (work + "b.txt").constData()), 0);
    // The shown name is the same before and after, while its bytes go from E9 to EF BF BD. Reusing
    // an entry by its shown name would keep a URL for a file that is gone.
    ASSERT_EQ(::rename((work + latin).constData(), (work + replacement).constData()), 0);
    model->refresh();

    QHash<QString, QUrl> urls;
    for (const FoldItem& item : model->items().value(QStringLiteral("Work")))
        urls.insert(item.name, item.url);
    const QString cafe = QStringLiteral("caf\uFFFD.txt");
    EXPECT_EQ(urls.keys().size(), 3);
    for (const QString& name : { QStringLiteral("b.txt"), QStringLiteral("c.txt"), cafe })
        EXPECT_EQ(urls.value(name), url(foldPath(QStringLiteral("Work/") + name))) << name.toStdString();
    EXPECT_EQ(FileOps::encodedName(urls.value(cafe)), replacement);
}

// The first refresh settles the new portal and the refused fold, and the counts are taken after
// it. The second then runs with a standing fold problem, so silence about a known problem is
// checked as well.
TEST_F(AppModelRefreshTest, ARefreshWithNothingChangedAnnouncesAndWritesNothing)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/a.txt
        Shelf/b.txt
    )"));
    makeModel();
    storePortals({ portalAt(home() + QStringLiteral("/Shelf")) });
    refuse(foldPath(QStringLiteral("Work")), EACCES);
    model->refresh();
    const int watches = watcher.requests.size();
    const int writes = settingsWrites;
    const int changesBefore = changes;

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = model->metaObject();
    // Starting at methodOffset() skips what the base classes declare and takes in the signals of
    // the model's own class, including ones added later.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(model.get(), meta->method(i)));
    log->clear();
    model->refresh();

    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    EXPECT_EQ(watcher.requests.size(), watches);
    EXPECT_EQ(settingsWrites, writes);
    EXPECT_TRUE(log->errors().isEmpty());
    EXPECT_EQ(changes, changesBefore + 1); // a refresh always ends in onChange
}

TEST_F(AppModelRefreshTest, EveryListedFolderIsWatchedAndANewPortalRenewsTheWatch)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Work/
        Shelf/
    )"));
    makeModel();
    ASSERT_EQ(watcher.requests.size(), 1);
    EXPECT_EQ(watcher.requests.last(),
        QList<QUrl>({ url(desktop()), url(desktop() + QStringLiteral("/Brimcove")), foldUrl(QStringLiteral("Work")) }));

    // addPortal() has to renew the watch by itself; the test calls no refresh().
    ASSERT_TRUE(model->addPortal(url(home() + QStringLiteral("/Shelf"))).has_value());
    ASSERT_EQ(watcher.requests.size(), 2);
    EXPECT_EQ(watcher.requests.last().last(), url(home() + QStringLiteral("/Shelf")));
}

TEST_F(AppModelRefreshTest, WatchedChangesInListedFoldersRefresh)
{
    tree().build(QStringLiteral("Desktop/Brimcove/Work/"));
    makeModel();
    const int before = changes;
    watcher.onChange({ QStringLiteral("/somewhere/else/file.txt") }, false);
    EXPECT_EQ(changes, before);

    tree().file(QStringLiteral("Desktop/Brimcove/Work/new.txt"));
    // The fake does not look at the disk, so the test creates the file first and then reports it
    // through the callback the model handed over.
    watcher.onChange({ foldPath(QStringLiteral("Work/new.txt")) }, false);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(model->items().value(QStringLiteral("Work")).size(), 1);

    watcher.onChange({}, true);
    EXPECT_EQ(changes, before + 2);
}

// Folds are told apart by inode number, stored by name. Projects shows up as Work with its inode
// kept, and its layout moves there because Work has none. Old becomes Taken, but Taken has a
// stored layout already, so both entries stay as they were.
TEST_F(AppModelRefreshTest, AFoldRenamedOnDiskKeepsItsLayout)
{
    tree().build(QStringLiteral(R"(
        Desktop/Brimcove/Projects/
        Desktop/Brimcove/Old/
        Desktop/Brimcove/Same/
    )"));
    // This listing records the inode of each fold; without it the renames below could not be
    // noticed.
    makeModel();
    auto layouts = model->settings().layouts();
    layouts.insert(QStringLiteral("Projects"), layoutAt(1));
    layouts.insert(QStringLiteral("Old"), layoutAt(2));
    layouts.insert(QStringLiteral("Taken"), layoutAt(3)); // left by a fold deleted earlier
    layouts.insert(QStringLiteral("Same"), layoutAt(4));
    model->settings().setLayouts(layouts);

    ASSERT_EQ(FileOps::exclusiveRename(foldPath(QStringLiteral("Projects")), foldPath(QStringLiteral("Work"))), 0);
    ASSERT_EQ(FileOps::exclusiveRename(foldPath(QStringLiteral("Old")), foldPath(QStringLiteral("Taken"))), 0);
    // Deleted and made again under the same name: no rename.
    ASSERT_TRUE(QDir(foldPath(QStringLiteral("Same"))).removeRecursively());
    tree().folder(QStringLiteral("Desktop/Brimcove/Same"));
    model->refresh();

    const auto stored = model->settings().layouts();
    EXPECT_FALSE(stored.contains(QStringLiteral("Projects")));
    EXPECT_EQ(stored.value(QStringLiteral("Work")), layoutAt(1));
    EXPECT_EQ(stored.value(QStringLiteral("Old")), layoutAt(2));
    EXPECT_EQ(stored.value(QStringLiteral("Taken")), layoutAt(3));
    EXPECT_EQ(stored.value(QStringLiteral("Same")), layoutAt(4));

    struct stat status {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(foldPath(QStringLiteral("Work"))).constData(), &status), 0);
    EXPECT_EQ(model->settings().foldIdentities().value(QStringLiteral("Work")), quint64(status.st_ino));
    EXPECT_FALSE(model->settings().foldIdentities().contains(QStringLiteral("Projects")));
}

TEST_F(AppModelRefreshTest, ARenameWhileNotRunningIsCarriedAtTheFirstListing)
{
    tree().build(QStringLiteral("Desktop/Brimcove/Projects/"));
    makeModel();
    auto layouts = model->settings().layouts();
    layouts.insert(QStringLiteral("Projects"), layoutAt(7));
    model->settings().setLayouts(layouts);
    // Ends the model before the rename, so that it cannot see it, and before the domain is
    // replaced, to which it was given a raw pointer.
    model.reset();

    ASSERT_EQ(FileOps::exclusiveRename(foldPath(QStringLiteral("Projects")), foldPath(QStringLiteral("Work"))), 0);
    // A new domain on the same path has to read the settings from the file, so the identities must
    // have been written there and not just held in memory.
    domain = std::make_unique<PreferencesDomain>(domain->path());
    makeModel();
    EXPECT_EQ(model->settings().layouts().value(QStringLiteral("Work")), layoutAt(7));
    EXPECT_FALSE(model->settings().layouts().contains(QStringLiteral("Projects")));
}

// No folds are found here because the root cannot be listed, not because they were deleted.
// Dropping the identities would lose the means to recognise a fold renamed in the meantime.
TEST_F(AppModelRefreshTest, AnUnusableFoldsRootKeepsTheStoredIdentities)
{
    tree().build(QStringLiteral("Desktop/Brimcove/Projects/"));
    makeModel();
    const auto identities = model->settings().foldIdentities();
    ASSERT_EQ(identities.size(), 1);
    ASSERT_TRUE(QDir(desktop() + QStringLiteral("/Brimcove")).removeRecursively());
    tree().file(QStringLiteral("Desktop/Brimcove"), "a file");
    model->refresh();
    EXPECT_EQ(model->settings().foldIdentities(), identities);
    EXPECT_TRUE(model->folds().isEmpty());
}

TEST_F(AppModelRefreshTest, TheSharedModelIsWrittenOnce)
{
    makeModel(false);
    AppModel::setShared(model.get());
    auto* first = model.get();
    // Moved out of the fixture, or the next makeModel() would destroy the first model by assigning
    // over it.
    auto second = std::move(model);
    makeModel(false);
    AppModel::setShared(model.get());
    EXPECT_EQ(AppModel::shared(), first);
    // Destroying the shared model clears the pointer and does not pass it to the other, which is
    // still alive in model.
    second.reset();
    EXPECT_EQ(AppModel::shared(), nullptr);
}

} // namespace

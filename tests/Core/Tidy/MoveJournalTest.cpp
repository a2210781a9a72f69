/*
 * These tests cover the journal's text format, the steps kept beside it and the identities that
 * tell one file from another. `save` and `begin` write a batch as JSON, and the steps that follow
 * `begin` go to a side file marked with the revision of that write. `stored` reads the batch with
 * its own steps applied, while `undoable` also looks at the disk and keeps just the items found
 * where they were put. That comparison rests on `Identity`, since a path alone cannot show whether
 * the same file still lies there. Reading changes nothing, and a broken journal is an error where
 * a missing one is not.
 */
#include "Tidy/MoveJournal.h"
#include "MoverFixture.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include <unistd.h>

namespace
{

// An identity with the optional parts given.
MoveJournal::Identity id(const QString& volume, quint64 inode, std::optional<qint64> birthTime = {},
    std::optional<quint64> generation = {}, std::optional<qint64> size = {}, std::optional<qint64> modified = {})
{
    MoveJournal::Identity identity;
    identity.volume = volume;
    identity.inode = inode;
    // A part not given stays empty, which means unknown and not zero. Matching passes over a part
    // that is unknown on either side.
    identity.birthTime = birthTime;
    identity.generation = generation;
    identity.size = size;
    identity.modified = modified;
    return identity;
}

// Works on the journal file directly, past the journal's own writer, so that tests can store text
// the writer would not produce.
class MoveJournalTest : public MoverTest
{
protected:
    void write(const QByteArray& bytes) const
    {
        // The fixture does not make this folder by itself, and opening the file would fail without
        // it.
        QDir().mkpath(support());
        QFile file(journalPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A valid journal text with one entry, for editing into broken ones.
    nlohmann::json validJson() const
    {
        // Holds just the required keys, with volume and inode as the only parts of an identity.
        // Taking any one of them out must therefore make the journal unreadable.
        return nlohmann::json::parse(R"({"id":"6F1C1A52-8D57-4C43-9D8B-4C3D1D4C9E11","entries":[{
            "source":"file:///tmp/a%20b.txt","destination":"file:///tmp/F/a%20b.txt",
            "identity":{"volume":"device 1","inode":12},"parentPath":"/tmp",
            "parentIdentity":{"volume":"device 1","inode":2},"done":true}]})");
    }
};

TEST_F(MoveJournalTest, MissingJournalIsNoBatchAndNoError)
{
    const auto undoable = journal().undoable();
    ASSERT_TRUE(undoable.has_value());
    EXPECT_FALSE(undoable->has_value());
    // Asking for a batch must not leave an empty journal behind.
    EXPECT_FALSE(exists(journalPath()));
}

TEST_F(MoveJournalTest, BrokenJournalsAreUnreadable)
{
    // Removes one key, from the first entry or, with `inEntry` false, from the top level. Each
    // call parses a new copy, so the cases do not affect each other.
    const auto without = [&](const char* key, bool inEntry = true) {
        auto json = validJson();
        (inEntry ? json["entries"][0] : json).erase(key);
        return QByteArray::fromStdString(json.dump());
    };
    const auto with = [&](const char* key, nlohmann::json value) {
        auto json = validJson();
        json["entries"][0][key] = std::move(value);
        return QByteArray::fromStdString(json.dump());
    };
    auto badId = validJson();
    badId["id"] = "not-a-uuid";
    auto noInode = validJson();
    noInode["entries"][0]["identity"].erase("inode");
    // Where a key is given twice the last value counts, so a wrong second value breaks the entry
    // although the first was good. For the second `entries`, `chopped(1)` takes off the closing
    // brace so that another key can be added. The source that is not a URL has a bare space where
    // %20 belongs.
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        { "empty object", "{}" },
        { "not JSON", "this is not json" },
        { "no id", without("id", false) },
        { "no entries", without("entries", false) },
        { "no source", without("source") },
        { "no destination", without("destination") },
        { "no identity", without("identity") },
        { "no parentPath", without("parentPath") },
        { "no parentIdentity", without("parentIdentity") },
        { "no done", without("done") },
        { "no inode", QByteArray::fromStdString(noInode.dump()) },
        { "id not a UUID", QByteArray::fromStdString(badId.dump()) },
        { "done not boolean", with("done", "yes") },
        { "negative inode", with("identity", { { "volume", "device 1" }, { "inode", -1 } }) },
        { "source not a URL", with("source", "file:///a b") },
        { "done given again, not boolean",
            R"({"id":"6F1C1A52-8D57-4C43-9D8B-4C3D1D4C9E11","entries":[{"source":"file:///tmp/a",
            "destination":"file:///tmp/F/a","identity":{"volume":"device 1","inode":12},"parentPath":"/tmp",
            "parentIdentity":{"volume":"device 1","inode":2},"done":true,"done":"yes"}]})" },
        { "entries given again, not a list",
            QByteArray::fromStdString(validJson().dump()).chopped(1) + R"(,"entries":{}})" },
        { "not an object", R"([{"id":"6F1C1A52-8D57-4C43-9D8B-4C3D1D4C9E11","entries":[]}])" },
        { "trailing text", QByteArray::fromStdString(validJson().dump()) + "x" },
        { "empty source", with("source", "") },
    };
    for (const auto& c : cases) {
        write(c.text);
        const auto read = journal().undoable();
        ASSERT_FALSE(read.has_value()) << c.what;
        EXPECT_EQ(read.error(), BrimcoveError::journalUnreadable()) << c.what;
    }
    // The name has to be free, since `symlink` fails when something already lies there.
    QFile::remove(journalPath());
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(journalPath()).constData()), 0);
    // A link that leads nowhere is something other than a missing journal: it is an error,
    // although opening either one finds no file.
    EXPECT_FALSE(journal().undoable().has_value());
}

TEST_F(MoveJournalTest, AnyJsonSpellingOfTheSameValuesReads)
{
    // A key given twice counts with its last value.
    write(
        R"( { "id" : 7, "entries" : [ 1 ], "entries" : [ { "source" : 5, "done" : "no", "done" : true , "parentIdentity":{"inode":2,"volume":"device 1"},
        "parentPath":"\/tmp", "identity":{"volume":"device 1","inode":12,"extra":1},
        "destination":"file:\/\/\/tmp\/F\/a%20b.txt", "source":"file:///tmp/a%20b.txt", "note":"x" } ],
        "id":"6f1c1a52-8d57-4c43-9d8b-4c3d1d4c9e11" } )");
    // `stored` does not ask whether the items exist, so the made-up paths under /tmp will do.
    const auto read = journal().stored();
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->has_value());
    const MoveJournal::Batch& batch = **read;
    // The text has the ID in lower case and compares equal to the upper-case form. The earlier 7
    // is not an ID at all, but it is overridden by the later value.
    EXPECT_EQ(batch.id, QUuid::fromString(QStringLiteral("6F1C1A52-8D57-4C43-9D8B-4C3D1D4C9E11")));
    ASSERT_EQ(batch.entries.size(), 1);
    // Both forms of escaping are undone: `\/` by JSON and %20 by the URL.
    EXPECT_EQ(batch.entries[0].source, url(QStringLiteral("/tmp/a b.txt")));
    EXPECT_EQ(batch.entries[0].destination, url(QStringLiteral("/tmp/F/a b.txt")));
    EXPECT_EQ(batch.entries[0].parentPath, QStringLiteral("/tmp"));
    // The extra key inside the identity is ignored, just like the note in the entry.
    EXPECT_EQ(batch.entries[0].identity, (id(QStringLiteral("device 1"), 12)));
}

TEST_F(MoveJournalTest, SaveCreatesTheFolderAndRoundTripsAwkwardPaths)
{
    // Spaces, # and accented letters all need escaping in a URL, so a path put together carelessly
    // would not come back the same.
    TreeBuilder(home()).build(QStringLiteral("Odd #1 dir/Ré sumé #2.txt\nOdd #1 dir/plain"));
    const QUrl source = url(home() + QStringLiteral("/Odd #1 dir/Ré sumé #2.txt"));
    const QUrl destination = url(fold(QStringLiteral("Fold #3 é")) + QStringLiteral("/Ré sumé #2.txt"));
    auto first = MoveJournal::Entry::record(source, destination);
    auto second = MoveJournal::Entry::record(url(home() + QStringLiteral("/Odd #1 dir/plain")), destination);
    ASSERT_TRUE(first && second);
    // One entry is done and the other is not, so both values make the round trip.
    second->done = true;
    const MoveJournal::Batch batch { QUuid::createUuid(), { *first, *second } };

    // Removed only after the entries were recorded, so that `save` has to make the whole path to
    // the journal again.
    QDir(dataHome()).removeRecursively();
    ASSERT_FALSE(exists(dataHome()));
    ASSERT_TRUE(journal().save(batch));
    const auto read = journal().stored();
    ASSERT_TRUE(read && *read);
    EXPECT_EQ(**read, batch);
    EXPECT_EQ(read->value().entries[0].source.path(), home() + QStringLiteral("/Odd #1 dir/Ré sumé #2.txt"));

    const QByteArray text = contents(journalPath());
    const auto json = nlohmann::json::parse(text.toStdString());
    EXPECT_EQ(json["id"], batch.id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    const std::string written = json["entries"][0]["source"];
    EXPECT_TRUE(written.starts_with("file:///")) << written;
    // A bare # would start the URL's fragment and cut the path off after Odd. The é is written as
    // its two UTF-8 bytes, C3 and A9.
    EXPECT_NE(written.find("Odd%20%231%20dir/R%C3%A9%20sum%C3%A9%20%232.txt"), std::string::npos) << written;
    EXPECT_FALSE(text.contains('\n'));
}

TEST_F(MoveJournalTest, UndoableKeepsWhatMovedAndDropsTheRest)
{
    desk().build(QStringLiteral(R"(
        stays.txt = s
        moved.txt = m
        replaced.txt = r
        refilled.txt = f
        Brimcove/F/
    )"));
    // Takes the identity at the moment of the call, so all four entries must be made before any
    // file is moved.
    const auto entry = [&](const char* name) {
        const QString n = QLatin1String(name);
        return *MoveJournal::Entry::record(
            url(desktop() + QLatin1Char('/') + n), url(fold(QStringLiteral("F")) + QLatin1Char('/') + n));
    };
    const MoveJournal::Batch batch { QUuid::createUuid(),
        { entry("stays.txt"), entry("moved.txt"), entry("replaced.txt"), entry("refilled.txt") } };
    ASSERT_TRUE(journal().save(batch));
    {
        // All files still lie at their sources, so the batch is there but nothing in it can be
        // undone.
        const auto read = journal().undoable();
        ASSERT_TRUE(read.has_value());
        EXPECT_FALSE(read->has_value()) << "nothing was carried out";
    }
    const auto moveToFold = [&](const char* name) {
        const QString n = QLatin1String(name);
        ASSERT_EQ(FileOps::exclusiveRename(
                      desktop() + QLatin1Char('/') + n, fold(QStringLiteral("F")) + QLatin1Char('/') + n),
            0);
    };
    moveToFold("moved.txt");
    // A different file, not the recorded one, now lies at the destination.
    desk().file(QStringLiteral("Brimcove/F/replaced.txt"), "other");
    // With its source gone and another file at its destination, this entry looks moved by the
    // paths alone. Only the identity shows that it was not.
    QFile::remove(desktop() + QStringLiteral("/replaced.txt"));
    // The recorded file moved, and a new file took its old name.
    moveToFold("refilled.txt");
    desk().file(QStringLiteral("refilled.txt"), "new");

    const auto read = journal().undoable();
    ASSERT_TRUE(read && *read);
    EXPECT_EQ(read->value().id, batch.id);
    // Of the entries 0 to 3, the first never moved and the third has a stranger at its
    // destination, which leaves entries 1 and 3 in their old order.
    ASSERT_EQ(read->value().entries.size(), 2);
    EXPECT_EQ(read->value().entries[0].source, batch.entries[1].source);
    EXPECT_EQ(read->value().entries[1].source, batch.entries[3].source);
    // The batch was saved with no entry marked done. `undoable` marks these two because it found
    // the recorded files at their destinations.
    EXPECT_TRUE(read->value().entries[0].done && read->value().entries[1].done);
    // Reading never writes.
    EXPECT_EQ(journal().stored().value(), batch);
}

TEST_F(MoveJournalTest, StepsBesideTheJournalApplyOnlyToTheirOwnWrite)
{
    desk().build(QStringLiteral("a\nb\nc\nBrimcove/F/"));
    // All three share one destination, which is enough here because only the record is tested and
    // no file moves.
    QList<MoveJournal::Entry> entries;
    for (const char* name : { "a", "b", "c" })
        entries.append(*MoveJournal::Entry::record(url(desktop() + QLatin1Char('/') + QLatin1String(name)),
            url(fold(QStringLiteral("F")) + QStringLiteral("/x"))));
    MoveJournal::Batch batch { QUuid::createUuid(), entries };
    const auto stale = journal().begin(batch);
    ASSERT_TRUE(stale);
    ASSERT_TRUE(stale->done(0));
    // Writes the same batch again under the same ID. Only the revision differs, so it alone can
    // tell the steps of the two writes apart.
    const auto progress = journal().begin(batch);
    ASSERT_TRUE(progress);
    ASSERT_TRUE(stale->done(1)); // a line of an earlier write: ignored
    ASSERT_TRUE(progress->redirected(2, url(fold(QStringLiteral("F")) + QStringLiteral("/x 2"))));
    ASSERT_TRUE(progress->done(2));
    // Three entries less this one leaves two, so the entry begun as number 2 is found at index 1
    // below.
    ASSERT_TRUE(progress->removed(0));
    {
        // Adds the start of a line by hand, as left by a process that stopped in the middle of
        // writing. It has the current revision, so it can be passed over only because it is
        // incomplete.
        QFile side(journalPath() + QStringLiteral(".progress"));
        ASSERT_TRUE(side.open(QIODevice::Append));
        side.write(R"({"revision":")" + progress->revision.toUtf8() + R"(","entry":1,"do)"); // cut short
    }
    const auto read = journal().stored();
    ASSERT_TRUE(read && *read);
    ASSERT_EQ(read->value().entries.size(), 2);
    // Entry 1 is exactly as begun: neither the line of the earlier write nor the one cut short has
    // marked it done.
    EXPECT_EQ(read->value().entries[0], batch.entries[1]);
    EXPECT_TRUE(read->value().entries[1].done);
    EXPECT_EQ(read->value().entries[1].destination, url(fold(QStringLiteral("F")) + QStringLiteral("/x 2")));
    // The journal file alone still holds the batch as begun.
    EXPECT_EQ(MoveJournal::decode(contents(journalPath())), batch);
}

TEST_F(MoveJournalTest, IdentityIsTheItemItselfNotItsName)
{
    desk().build(QStringLiteral("file = x\nlink -> file"));
    const QUrl file = url(desktop() + QStringLiteral("/file"));
    const auto fileIdentity = MoveJournal::Identity::of(file);
    const auto linkIdentity = MoveJournal::Identity::of(url(desktop() + QStringLiteral("/link")));
    ASSERT_TRUE(fileIdentity && linkIdentity);
    // The link is identified as an item of its own and not followed to the file it names.
    EXPECT_FALSE(linkIdentity->matches(*fileIdentity));
    const auto status = FileOps::info(file);
    EXPECT_EQ(fileIdentity->volume, QStringLiteral("device ") + QString::number(status->st_dev));
    EXPECT_EQ(fileIdentity->inode, status->st_ino);
    EXPECT_FALSE(MoveJournal::Identity::of(url(desktop() + QStringLiteral("/missing"))));
    // The path exists on this machine, but the URL names another host, so it must not be read as a
    // local file.
    EXPECT_FALSE(
        MoveJournal::Identity::of(QUrl(QStringLiteral("file://otherhost") + desktop() + QStringLiteral("/file"))));

    using Id = MoveJournal::Identity;
    // Volume and inode have to agree in every case. Birth time is decisive where both sides have
    // it, then the generation, then size and modification time. The pairs run from the strongest
    // of these to the weakest, and a part missing on one side does not count as a difference.
    const struct {
        Id a, b;
        bool same;
    } cases[] = {
        { id(QStringLiteral("device 1"), 5, 100), id(QStringLiteral("device 1"), 5, 100), true },
        { id(QStringLiteral("device 1"), 5, 100), id(QStringLiteral("device 1"), 5), true },
        { id(QStringLiteral("device 1"), 5, 100), id(QStringLiteral("device 1"), 5, 101),
            false }, // inode reused by a new file
        { id(QStringLiteral("device 1"), 5), id(QStringLiteral("device 2"), 5), false },
        { id(QStringLiteral("device 1"), 5), id(QStringLiteral("device 1"), 6), false },
        // Without birth times: the inode's generation, which an edit in place keeps.
        { id(QStringLiteral("device 1"), 5, std::nullopt, 7), id(QStringLiteral("device 1"), 5, std::nullopt, 7),
            true },
        { id(QStringLiteral("device 1"), 5, std::nullopt, 7), id(QStringLiteral("device 1"), 5, std::nullopt, 8),
            false },
        { id(QStringLiteral("device 1"), 5, std::nullopt, 7), id(QStringLiteral("device 1"), 5), true },
        // Without either: size and modification time, both required to match.
        { id(QStringLiteral("device 1"), 5, std::nullopt, std::nullopt, 3, 10),
            id(QStringLiteral("device 1"), 5, std::nullopt, std::nullopt, 3, 10), true },
        { id(QStringLiteral("device 1"), 5, std::nullopt, std::nullopt, 3, 10),
            id(QStringLiteral("device 1"), 5, std::nullopt, std::nullopt, 4, 10), false },
        { id(QStringLiteral("device 1"), 5, std::nullopt, std::nullopt, 3, 10),
            id(QStringLiteral("device 1"), 5, std::nullopt, std::nullopt, 3, 11), false },
        { id(QStringLiteral("device 1"), 5, std::nullopt, std::nullopt, 3, 10), id(QStringLiteral("device 1"), 5),
            true }, // recorded before these keys existed
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.matches(c.b), c.same) << c.a.volume.toStdString() << c.a.inode;
}

TEST_F(MoveJournalTest, IdentityKeysWithoutBirthTimeRoundTrip)
{
    // The generation is the largest 64-bit unsigned number, which would be changed on the way
    // through a signed or floating-point value. The modification time is negative, which is
    // allowed although a negative inode is not.
    MoveJournal::Entry entry { url(QStringLiteral("/tmp/a")), url(QStringLiteral("/tmp/F/a")),
        id(QStringLiteral("device 1"), 5, std::nullopt, 18446744073709551615ULL), QStringLiteral("/tmp"),
        id(QStringLiteral("device 1"), 2, std::nullopt, std::nullopt, 3, -10), true };
    const MoveJournal::Batch batch { QUuid::createUuid(), { entry } };
    EXPECT_EQ(MoveJournal::decode(MoveJournal::encode(batch, QStringLiteral("r"))), batch);
}

// A file system without birth times: ext4 made with 128-byte inodes, loop-mounted.
TEST_F(MoveJournalTest, AReusedInodeIsToldApartWithoutBirthTimes)
{
    const QString image = path(QStringLiteral("small.ext4"));
    const QString mount = path(QStringLiteral("mnt"));
    QDir().mkpath(mount);
    // Gives the shell's status, 0 when all of the command succeeded, and keeps the tools' output
    // out of the test log.
    const auto run = [](const QString& command) { return std::system(qPrintable(command + " >/dev/null 2>&1")); };
    // Mounting usually needs root and the ext4 tools, so a machine without them skips the test and
    // does not fail it.
    if (run(QStringLiteral("truncate -s 8M '%1' && mkfs.ext4 -q -F -I 128 '%1'").arg(image)) != 0
        || run(QStringLiteral("mount -o loop '%1' '%2'").arg(image, mount)) != 0)
        GTEST_SKIP() << "cannot make and mount an ext4 image here";
    // A destructor, so that the image is unmounted on every way out, including a failed ASSERT. It
    // runs before the fixture is torn down, while the mount folder is still in use.
    struct Unmount {
        QString at;
        ~Unmount() { std::system(qPrintable(QStringLiteral("umount '%1' >/dev/null 2>&1").arg(at))); }
    } unmount { mount };

    const QUrl file = url(mount + QStringLiteral("/a.txt"));
    TreeBuilder(mount).file(QStringLiteral("a.txt"), "first");
    const auto recorded = MoveJournal::Identity::of(file);
    ASSERT_TRUE(recorded);
    // With birth times the comparison would not get as far as the generation, and the test would
    // pass without testing it.
    ASSERT_FALSE(recorded->birthTime) << "this image has birth times";
    EXPECT_TRUE(recorded->generation);

    // Written into the existing file, so inode and generation stay while the size changes. The
    // match shows that size is not consulted when the generation is known.
    TreeBuilder(mount).file(QStringLiteral("a.txt"), "edited in place, longer");
    EXPECT_TRUE(MoveJournal::Identity::of(file)->matches(*recorded)) << "an edit keeps the identity";

    // Frees the inode for the next file made, which is b.txt. The rename then gives that file the
    // old path as well.
    QFile::remove(FileOps::localPath(file));
    TreeBuilder(mount).file(QStringLiteral("b.txt"), "another file");
    ASSERT_EQ(FileOps::exclusiveRename(mount + QStringLiteral("/b.txt"), FileOps::localPath(file)), 0);
    const auto now = MoveJournal::Identity::of(file);
    ASSERT_TRUE(now);
    // A condition of the test and not of the journal: with another inode the identities would
    // differ anyway, and the last check would prove nothing.
    ASSERT_EQ(now->inode, recorded->inode) << "the test needs the inode reused";
    EXPECT_FALSE(now->matches(*recorded));
}

TEST_F(MoveJournalTest, ParentIsUnchangedOnlyForTheSameFolder)
{
    // Makes Src anew on each call, so every part below starts with an entry whose folder has just
    // been recorded.
    const auto recorded = [&] {
        QDir(home() + QStringLiteral("/Src")).removeRecursively();
        TreeBuilder(home()).file(QStringLiteral("Src/a.txt"));
        return *MoveJournal::Entry::record(
            url(home() + QStringLiteral("/Src/a.txt")), url(desktop() + QStringLiteral("/a.txt")));
    };
    EXPECT_TRUE(recorded().parentIsUnchanged());

    const auto move = [&](const char* from, const char* to) {
        ASSERT_EQ(FileOps::exclusiveRename(
                      home() + QLatin1Char('/') + QLatin1String(from), home() + QLatin1Char('/') + QLatin1String(to)),
            0);
    };
    auto entry = recorded();
    move("Src", "Old");
    // The path exists again, so the check has to compare the folder's identity and not just look
    // whether something is there.
    QDir().mkpath(home() + QStringLiteral("/Src"));
    EXPECT_FALSE(entry.parentIsUnchanged()) << "replaced by a new folder of the same path";
    QDir(home() + QStringLiteral("/Old")).removeRecursively();

    entry = recorded();
    move("Src", "Moved");
    EXPECT_FALSE(entry.parentIsUnchanged()) << "renamed";
    move("Moved", "Src");
    // A rename does not change a folder's identity, so the entry holds again as soon as the same
    // folder is back at its path.
    EXPECT_TRUE(entry.parentIsUnchanged()) << "back in place";
}

} // namespace

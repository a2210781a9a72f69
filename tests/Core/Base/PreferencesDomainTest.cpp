/*
 * Exercises PreferencesDomain on real files in a temporary home: values go in through set, and a
 * second instance on the same path shows what reached the disk. Helpers prepare and inspect the
 * folder without going through the class. Content that cannot be used has to end up under a
 * .corrupt- name, while a failed write has to leave memory and disk as they were. Two tests pass a
 * function to the constructor that takes the place of the final rename, so they can look at the
 * swap or refuse it. Loading happens in the constructor, so a LogSink must exist before the domain
 * it watches.
 */
#include "Base/PreferencesDomain.h"
#include "Base/JsonDecoding.h"
#include "Support/LogSink.h"
#include "Support/TempHome.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace
{

using Value = PreferencesDomain::Value;

// A file that cannot be opened gives a marker instead of an empty array, so a missing file and an
// empty one compare differently.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates the parent folders and replaces what was there. A failed ASSERT ends only this helper,
// not the test that called it, which is also why it returns void.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class PreferencesDomainTest : public TempHome
{
protected:
    QString file() const { return configHome() + QStringLiteral("/brimcove/test.domain.json"); }
    QStringList folderEntries() const
    {
        // Hidden brings in dot files, such as a leftover temporary, and System brings in fifos and
        // broken links; Files alone would miss them and the counts in the tests would be too low.
        // A folder that does not exist gives an empty list.
        return QDir(QFileInfo(file()).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

TEST_F(PreferencesDomainTest, EveryTypeReadsBackThroughASecondInstance)
{
    // The milliseconds and the UTC spec both have to survive the trip through text, as the
    // comparison with the value read back shows.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC);
    // The length 16 counts the literal's 15 bytes and its closing zero, so the data starts and
    // ends with a zero byte. Without an explicit length the array would stop at the first byte and
    // be empty.
    const QByteArray bytes("\x00\xff{\"keyCode\":4}", 16);
    const struct {
        const char* key;
        Value value;
    } cases[] = {
        { "flag", true },
        { "off", false },
        { "count", qint64(-42) },
        { "big", qint64(1) << 62 },
        { "ratio", 2.0 }, // a whole double stays a double
        { "fraction", 0.1 },
        { "text", QStringLiteral("true") }, // a string, not a boolean
        { "unicode", QStringLiteral("Café ⌘") },
        { "since", when },
        { "hotKey", bytes },
        { "empty data", QByteArray() },
        { "apps", QStringList { QStringLiteral("org.example.one"), QStringLiteral("two") } },
        { "none", QStringList {} },
    };
    // One instance takes all the values in turn, so each set must also keep what the earlier ones
    // stored.
    PreferencesDomain writer(file());
    for (const auto& c : cases)
        ASSERT_TRUE(writer.set(QString::fromUtf8(c.key), c.value)) << c.key;

    // Constructed after the last set, so it knows only what the file holds. Comparing both
    // instances shows that the value kept in memory and the one parsed from disk have the same
    // type as well as the same content.
    PreferencesDomain reader(file());
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(reader.value(key), c.value) << c.key;
        EXPECT_EQ(writer.value(key), c.value) << c.key;
    }
    // The size rules out helper keys: wrapped dates and data must not show up as entries of their
    // own.
    EXPECT_EQ(reader.keys().size(), std::size(cases));
    EXPECT_EQ(reader.date(QStringLiteral("since")), when);
    EXPECT_EQ(reader.data(QStringLiteral("hotKey")), bytes);
    EXPECT_EQ(reader.string(QStringLiteral("text")), QStringLiteral("true"));
    EXPECT_EQ(reader.integer(QStringLiteral("count")), -42);
    EXPECT_EQ(reader.real(QStringLiteral("ratio")), 2.0);
    EXPECT_EQ(reader.stringArray(QStringLiteral("none")), QStringList {});
    // JSON has no type for dates or bytes, so each is stored as an object with the single key
    // $date or $data. Existing files depend on these names and on the UTC text form, so changing
    // either would make stored values unreadable.
    const QByteArray text = contents(file());
    EXPECT_TRUE(text.contains(R"("since": {)")) << text.constData();
    EXPECT_TRUE(text.contains(R"("$date": "2024-02-29T23:59:58.123Z")")) << text.constData();
    EXPECT_TRUE(text.contains(R"("$data": ")")) << text.constData();
}

TEST_F(PreferencesDomainTest, ReadingsTellTypesApart)
{
    // Written by hand because set could not produce several of these shapes: a list of mixed
    // types, a null, or wrappers whose content does not decode.
    writeFile(file(), R"({
        "bool": true, "zero": 0, "one": 1, "yes": "YES", "no": "no", "twelve": " 12 ", "words": "sure",
        "list": ["a", "b"], "mixed": ["a", 1], "nested": {"a": 1}, "dateText": "2024-01-01T00:00:00Z",
        "badDate": {"$date": "yesterday"}, "dateAndMore": {"$date": "2024-01-01T00:00:00Z", "x": 1},
        "badData": {"$data": "***"}, "nothing": null
    })");
    PreferencesDomain domain(file());
    // boolValue converts where value does not: a number counts as true unless it is zero, and text
    // is read by its meaning, so YES and a padded 12 are true while no and sure are false. Lists,
    // null and missing keys give false, never an error.
    const struct {
        const char* key;
        bool flag;
    } booleans[] = {
        { "bool", true },
        { "zero", false },
        { "one", true },
        { "yes", true },
        { "no", false },
        { "twelve", true },
        { "words", false },
        { "list", false },
        { "missing", false },
        { "nothing", false },
    };
    for (const auto& c : booleans)
        EXPECT_EQ(domain.boolValue(QString::fromUtf8(c.key)), c.flag) << c.key;

    // The typed readers do not convert. The text YES stays a string here although boolValue takes
    // it as true, and asking for a boolean as a string gives nothing.
    EXPECT_EQ(domain.value(QStringLiteral("bool")), Value(true));
    EXPECT_EQ(domain.value(QStringLiteral("yes")), Value(QStringLiteral("YES")));
    EXPECT_EQ(domain.string(QStringLiteral("bool")), std::nullopt);
    EXPECT_EQ(domain.integer(QStringLiteral("one")), 1);
    EXPECT_EQ(domain.stringArray(QStringLiteral("list")), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // One number spoils the whole list, and a wrapper counts only when $date is its sole key, so
    // the extra x makes dateAndMore a plain object even though its date is valid.
    for (const char* key : { "mixed", "nested", "badDate", "dateAndMore", "badData", "nothing", "missing" })
        EXPECT_EQ(domain.value(QString::fromUtf8(key)), std::nullopt) << key;
    EXPECT_EQ(domain.stringArray(QStringLiteral("mixed")), std::nullopt);
    EXPECT_EQ(domain.date(QStringLiteral("dateText")), std::nullopt);
    // contains asks whether the key exists, not whether it can be read: nested is present although
    // value returns nothing for it.
    EXPECT_TRUE(domain.contains(QStringLiteral("nested")));
    EXPECT_FALSE(domain.contains(QStringLiteral("missing")));

    // Shapes no value can carry are kept as they are when the file is rewritten.
    ASSERT_TRUE(domain.set(QStringLiteral("bool"), false));
    // Changing one key rewrites the whole file, so this second instance shows whether entries that
    // value cannot express were carried along or dropped.
    PreferencesDomain reread(file());
    EXPECT_EQ(reread.value(QStringLiteral("bool")), Value(false));
    EXPECT_EQ(reread.keys(), domain.keys());
    const QByteArray text = contents(file());
    EXPECT_TRUE(text.contains(R"("badDate": {)")) << text.constData();
    EXPECT_TRUE(text.contains(R"("mixed": [)")) << text.constData();
}

TEST_F(PreferencesDomainTest, RemoveDeletesTheKeyOnDisk)
{
    PreferencesDomain domain(file());
    ASSERT_TRUE(domain.set(QStringLiteral("lastSweep"), QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(domain.set(QStringLiteral("keep"), true));
    ASSERT_TRUE(domain.remove(QStringLiteral("lastSweep")));
    // Removing a key that does not exist is a success, so callers need not check for it first.
    ASSERT_TRUE(domain.remove(QStringLiteral("never set")));
    EXPECT_FALSE(domain.contains(QStringLiteral("lastSweep")));
    PreferencesDomain reread(file());
    EXPECT_EQ(reread.keys(), QStringList { QStringLiteral("keep") });
}

TEST_F(PreferencesDomainTest, ValuesThatWouldNotReadBackAreRefused)
{
    PreferencesDomain domain(file());
    // JSON has no notation for infinity or NaN, and an invalid date has no text to store.
    // Accepting them would appear to work until the next start, when the value would be missing or
    // the file would not parse.
    for (const Value& value :
        { Value(std::numeric_limits<double>::infinity()), Value(std::nan("")), Value(QDateTime()) }) {
        const auto stored = domain.set(QStringLiteral("x"), value);
        ASSERT_FALSE(stored);
        EXPECT_EQ(stored.error().text, QStringLiteral("The value of “x” cannot be stored in the preferences."));
    }
    EXPECT_FALSE(domain.contains(QStringLiteral("x")));
    // The refusal comes before any writing, so not even an empty preferences file appears.
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(PreferencesDomainTest, ADamagedFileIsMovedAsideAndDefaultsApply)
{
    // Each text fails in its own way: syntax, a root that is a list, a number above the double
    // limit of about 1.8e308, no bytes at all, and 1000 nested lists, which are valid JSON but
    // must be refused before recursion gets out of hand.
    const struct {
        const char* what;
        bool cut; // else the text below is the whole file
        QByteArray text;
    } cases[] = {
        { "cut in half", true, {} },
        { "not an object", false, "[1, 2]" },
        { "number beyond double range", false, R"({"a": 1e400})" },
        { "empty", false, "" },
        { "nested too deep", false, R"({"a":)" + QByteArray(1000, '[') + QByteArray(1000, ']') + "}" },
    };
    for (const auto& c : cases) {
        // Each round starts without the folder, otherwise the set-aside files of earlier rounds
        // would be counted below.
        QDir(QFileInfo(file()).path()).removeRecursively();
        QByteArray damaged = c.text;
        if (c.cut) {
            PreferencesDomain writer(file());
            ASSERT_TRUE(writer.set(QStringLiteral("doubleClickEnabled"), true));
            ASSERT_TRUE(writer.set(QStringLiteral("privacyApps"), QStringList { QStringLiteral("a") }));
            const QByteArray whole = contents(file());
            // Half of a file the class wrote itself, as an interrupted write in place would leave
            // it.
            damaged = whole.left(whole.size() / 2);
        }
        writeFile(file(), damaged);

        LogSink log;
        PreferencesDomain reopened(file());
        EXPECT_TRUE(reopened.keys().isEmpty()) << c.what;
        EXPECT_FALSE(reopened.boolValue(QStringLiteral("doubleClickEnabled"))) << c.what;
        // Exactly one message per damaged file. This is an ASSERT because the next check takes the
        // first entry of the list.
        ASSERT_EQ(log.errors().size(), 1) << c.what;
        EXPECT_TRUE(log.errors().first().startsWith(QStringLiteral("Preferences ") + file()
            + QStringLiteral(" did not parse and were moved to ") + file() + QStringLiteral(".corrupt-")))
            << qPrintable(log.errors().first());

        const QStringList entries = folderEntries();
        // Right after loading, only the moved file is there. No fresh preferences file is created
        // until something is set.
        ASSERT_EQ(entries.size(), 1) << c.what;
        EXPECT_TRUE(entries.first().startsWith(QStringLiteral("test.domain.json.corrupt-"))) << c.what;
        const QString aside = QFileInfo(file()).path() + QLatin1Char('/') + entries.first();
        // The copy set aside holds the damaged bytes unchanged, so a user can still recover
        // settings from it by hand.
        EXPECT_EQ(contents(aside), damaged) << c.what;

        // Setting aside clears the way for writing: the next set creates a new file beside the
        // damaged one, which gives two entries, and leaves the old bytes alone.
        ASSERT_TRUE(reopened.set(QStringLiteral("doubleClickEnabled"), false)) << c.what;
        EXPECT_EQ(contents(aside), damaged) << c.what;
        EXPECT_EQ(folderEntries().size(), 2) << c.what;
    }
}

TEST_F(PreferencesDomainTest, TheLogNeverQuotesADamagedFile)
{
    // Damage placed before, after and right at the secret. JSON parse errors from nlohmann quote
    // the text read last, so handing such a message on to the log would print part of the user's
    // file.
    const QByteArray secrets[] = {
        "password=hunter2-secret\n",
        R"({"doubleClickEnabled": true, "token": "hunter2-secret)",
        R"({"a": 1e400, "token": "hunter2-secret"})",
        R"({"a": hunter2-secret})",
    };
    for (const QByteArray& text : secrets) {
        QDir(QFileInfo(file()).path()).removeRecursively();
        writeFile(file(), text);
        LogSink log;
        PreferencesDomain reopened(file());
        ASSERT_EQ(log.errors().size(), 1) << text.toStdString();
        EXPECT_FALSE(log.errors().first().contains(QStringLiteral("hunter2"))) << qPrintable(log.errors().first());
    }
}

TEST_F(PreferencesDomainTest, AFileThatCannotBeReadIsNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(file())); // a folder where the file should be: open works, read fails
    LogSink log;
    PreferencesDomain domain(file());
    EXPECT_EQ(log.errors().size(), 1);
    // Refused because the contents are unknown: writing now would replace settings that may be
    // intact with a file holding only this key. The error is the one from the failed read, EISDIR,
    // not one from writing.
    const auto stored = domain.set(QStringLiteral("a"), true);
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error().code, EISDIR);
    EXPECT_TRUE(
        stored.error().text.startsWith(QStringLiteral("The preferences file “test.domain.json” could not be read:")));
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// The folder in the test before blocks writing, but a fifo is moved out of the way, so the domain
// starts empty and the next set creates a regular file in its place.
TEST_F(PreferencesDomainTest, AFifoAtThePathIsSetAsideWithoutWaitingForIt)
{
    QDir().mkpath(QFileInfo(file()).path());
    ASSERT_EQ(::mkfifo(qPrintable(file()), 0600), 0);
    LogSink log;
    PreferencesDomain domain(file()); // would block forever on a reading open
    EXPECT_TRUE(domain.keys().isEmpty());
    ASSERT_TRUE(domain.set(QStringLiteral("a"), true));
    EXPECT_TRUE(QFileInfo(file()).isFile());
    EXPECT_EQ(folderEntries().size(), 2); // the file and the fifo set aside
}

TEST_F(PreferencesDomainTest, ALinkedFileIsWrittenWhereItLies)
{
    // A dotfile setup: the preferences file is a link into another folder.
    const QString kept = home() + QStringLiteral("/dotfiles/prefs.json");
    writeFile(kept, R"({"a": true})");
    QDir().mkpath(QFileInfo(file()).path());
    // The link must be resolved before saving. A rename onto the link's own path would replace it
    // with a regular file, and the file in the other folder would silently stop receiving changes.
    ASSERT_TRUE(QFile::link(kept, file()));
    PreferencesDomain domain(file());
    EXPECT_TRUE(domain.boolValue(QStringLiteral("a")));
    ASSERT_TRUE(domain.set(QStringLiteral("b"), true));
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
    EXPECT_TRUE(PreferencesDomain(kept).boolValue(QStringLiteral("b")));
    // The temporary file is made next to the real target, not next to the link, so that folder has
    // to be clean afterwards too.
    EXPECT_EQ(QDir(QFileInfo(kept).path()).entryList(QDir::Files | QDir::Hidden), QStringList { "prefs.json" });
}

TEST_F(PreferencesDomainTest, ALinkToWhatCannotBeUsedIsSetAsideItselfAndItsTargetIsNeverTouched)
{
    const QString elsewhere = home() + QStringLiteral("/elsewhere");
    QDir().mkpath(elsewhere);
    QDir().mkpath(QFileInfo(file()).path());
    // In each case the link itself is the thing to move. Following it would rename something
    // outside the preferences folder that other programs may use. The last target does not exist,
    // so that link is dangling.
    const struct {
        const char* what;
        QString target;
        std::function<void(const QString&)> make;
    } cases[] = {
        // A fifo stands in for a device, which a test must not risk renaming.
        { "a fifo", elsewhere + QStringLiteral("/fifo"), [](const QString& at) { ::mkfifo(qPrintable(at), 0600); } },
        { "a file that is not JSON", elsewhere + QStringLiteral("/notes.txt"),
            [](const QString& at) { writeFile(at, "not json"); } },
        { "a folder", elsewhere + QStringLiteral("/folder"), [](const QString& at) { QDir().mkpath(at); } },
        { "nothing", elsewhere + QStringLiteral("/missing.json"), [](const QString&) {} },
    };
    for (const auto& c : cases) {
        QDir(QFileInfo(file()).path()).removeRecursively();
        // The folder has to be made again after the removal, since creating a link does not create
        // its parents.
        QDir().mkpath(QFileInfo(file()).path());
        c.make(c.target);
        const QFileInfo before(c.target);
        ASSERT_TRUE(QFile::link(c.target, file())) << c.what;

        LogSink log;
        PreferencesDomain domain(file());
        EXPECT_TRUE(domain.keys().isEmpty()) << c.what;
        ASSERT_TRUE(domain.set(QStringLiteral("a"), true)) << c.what;
        // isFile follows links, so a link to a regular file would pass as well; the second
        // condition makes sure that the link is gone.
        EXPECT_TRUE(QFileInfo(file()).isFile() && !QFileInfo(file()).isSymLink()) << c.what;
        // System is needed to list dangling links and links to a fifo, and AllEntries to list a
        // link to a folder. Sorted by name, test.domain.json precedes the longer name with the
        // suffix, so index 1 is the entry set aside.
        const QStringList entries
            = QDir(QFileInfo(file()).path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(entries.size(), 2) << c.what;
        const QFileInfo aside(QFileInfo(file()).path() + QLatin1Char('/') + entries.at(1));
        EXPECT_TRUE(aside.fileName().startsWith(QStringLiteral("test.domain.json.corrupt-"))) << c.what;
        // Still a link with the same target, which shows that the link was renamed and not
        // replaced by a copy.
        EXPECT_EQ(aside.symLinkTarget(), c.target) << c.what;

        const QFileInfo after(c.target);
        EXPECT_EQ(after.exists(), before.exists()) << c.what;
        EXPECT_EQ(after.isFile(), before.isFile()) << c.what;
        EXPECT_EQ(after.size(), before.size()) << c.what;
        // A name with the suffix in this folder would mean that the target was renamed instead of
        // the link.
        const QStringList beside = QDir(elsewhere).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        EXPECT_FALSE(beside.join(QLatin1Char(' ')).contains(QStringLiteral("corrupt"))) << c.what;
    }
}

TEST_F(PreferencesDomainTest, AReaderSeesTheOldFileOrTheNewOneWhole)
{
    // Long contents make a file that is only partly written easy to catch, both in the parse and
    // in the comparison.
    const QString padding(100000, QLatin1Char('x'));
    std::optional<qint64> previous;
    bool paddingWritten = false;
    // Called during each set in place of the rename, and must return 0 or an errno value. On the
    // first call no target exists, so the reader finds neither key. While count 2 is being saved,
    // the temporary file already holds 2 and the reader still gets 1.
    PreferencesDomain writer(file(), [&](const QString& temporary, const QString& target) {
        // The new contents are complete in a file of the same folder before the swap...
        EXPECT_EQ(QFileInfo(temporary).path(), QFileInfo(target).path());
        EXPECT_TRUE(JsonDecoding::parse(contents(temporary)));
        // ...while a reader still gets the whole previous file.
        PreferencesDomain reader(target);
        EXPECT_EQ(reader.integer(QStringLiteral("count")), previous);
        EXPECT_EQ(reader.string(QStringLiteral("padding")), paddingWritten ? std::optional(padding) : std::nullopt);
        return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0
            ? 0
            : errno;
    });
    ASSERT_TRUE(writer.set(QStringLiteral("padding"), padding));
    paddingWritten = true;
    for (qint64 n = 1; n <= 3; ++n) {
        ASSERT_TRUE(writer.set(QStringLiteral("count"), n));
        // Updated only after set has returned, so inside the swap it still names the value of the
        // file about to be replaced.
        previous = n;
    }
    EXPECT_EQ(PreferencesDomain(file()).integer(QStringLiteral("count")), 3);
    EXPECT_EQ(folderEntries(), QStringList { QStringLiteral("test.domain.json") });
}

TEST_F(PreferencesDomainTest, AFailedWriteReportsAndChangesNothing)
{
    // Captured by reference, so the same domain can first save normally and then have each swap
    // refused.
    bool failing = false;
    PreferencesDomain domain(file(), [&](const QString& temporary, const QString& target) {
        if (failing)
            return EACCES;
        return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0
            ? 0
            : errno;
    });
    ASSERT_TRUE(domain.set(QStringLiteral("hideWidgets"), true));
    const QByteArray before = contents(file());
    failing = true;
    // The list is built in full before the loop starts, so all three changes have been tried by
    // the time the first result is checked, and each must fail by itself.
    for (const auto& attempt : { domain.set(QStringLiteral("hideWidgets"), false),
             domain.set(QStringLiteral("other"), qint64(1)), domain.remove(QStringLiteral("hideWidgets")) }) {
        ASSERT_FALSE(attempt);
        EXPECT_EQ(attempt.error().code, EACCES);
        EXPECT_EQ(attempt.error().text,
            QStringLiteral("The preferences file “test.domain.json” could not be written: ")
                + QString::fromLocal8Bit(std::strerror(EACCES)) + QLatin1Char('.'));
    }
    EXPECT_EQ(contents(file()), before);
    // Memory must not run ahead of the disk: after a failed set to false and a failed remove, the
    // value is still true, as in the file.
    EXPECT_EQ(domain.value(QStringLiteral("hideWidgets")), Value(true));
    EXPECT_FALSE(domain.contains(QStringLiteral("other")));
    EXPECT_EQ(folderEntries(), QStringList { QStringLiteral("test.domain.json") }); // no temporary file left
}

TEST_F(PreferencesDomainTest, AFolderThatCannotBeMadeFailsTheWrite)
{
    // A plain file takes the folder's name, so the folder cannot be created. Loading fails here as
    // well, but the message speaks of writing: a path below a plain file counts as having no
    // preferences yet, not as unreadable ones.
    writeFile(configHome() + QStringLiteral("/brimcove"), "a file, not a folder");
    PreferencesDomain domain(file());
    const auto stored = domain.set(QStringLiteral("a"), true);
    ASSERT_FALSE(stored);
    EXPECT_TRUE(stored.error().text.startsWith(
        QStringLiteral("The preferences file “test.domain.json” could not be written: ")));
}

TEST_F(PreferencesDomainTest, SharedGivesOneInstancePerDomainBelowTheConfigFolder)
{
    const QString own = QStringLiteral("global.vantro.brimcove");
    const QString windowManager = QStringLiteral("desktop-visibility");
    // The reference is still used after another domain has been created, so adding an instance
    // must not move those already handed out.
    PreferencesDomain& first = PreferencesDomain::shared(own);
    EXPECT_EQ(&first, &PreferencesDomain::shared(own));
    EXPECT_NE(&first, &PreferencesDomain::shared(windowManager));
    EXPECT_EQ(first.path(), configHome() + QStringLiteral("/brimcove/global.vantro.brimcove.json"));
    EXPECT_EQ(PreferencesDomain::shared(windowManager).path(),
        configHome() + QStringLiteral("/brimcove/desktop-visibility.json"));
    ASSERT_TRUE(first.set(QStringLiteral("blurFolds"), true));
    // A separate instance on the same path sees the value at once, so shared instances save on
    // each set and not at exit.
    EXPECT_TRUE(PreferencesDomain(first.path()).boolValue(QStringLiteral("blurFolds")));
}

} // namespace

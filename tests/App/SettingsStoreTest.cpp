/*
 * Tests how SettingsStore takes its values from a PreferencesDomain, falls back to defaults,
 * writes assignments through and signals changes. Tests put a file in a temporary home with seed
 * or writeFile, open a domain and a store on it, then look at the getters, the signals, the log
 * and the disk. Since domain() opens the file anew, a second domain shows what was really written.
 * The table from everyProperty drives the two tests that treat the properties alike, with
 * SignalLog counting emissions. To catch decoding errors, a LogSink has to exist before the store
 * does.
 */
#include "App/SettingsStore.h"
#include "Base/JsonDecoding.h"
#include "Support/LogSink.h"
#include "Support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>

#include <cerrno>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Value = PreferencesDomain::Value;
using FoldLayouts = SettingsStore::FoldLayouts;

// The modifiers that the seven default hot keys share; in stored JSON they appear in decimal, as
// 4352.
constexpr std::uint32_t controlCommand = 0x1100;

// A leap day two seconds before midnight UTC, with milliseconds, so that a round trip which rounds
// to seconds or shifts the moment no longer compares equal.
const QDateTime someDate(QDate(2024, 2, 29), QTime(23, 59, 58, 123), Qt::UTC);

// Just the horizontal position and the collapsed flag vary, so two layouts in a test differ in
// nothing else.
FoldLayout layout(double x, bool collapsed)
{
    return FoldLayout::make(Rect { x, 40, 320, 240 }, collapsed);
}

// The id is fixed, not generated, so rules built here compare equal to the same rules read back
// from disk.
TidyRules someRules()
{
    return { { FileCategory::images, FileCategory::code },
        { CustomRule { QUuid::fromString(QStringLiteral("{0b9d7c7e-5a51-4b8e-9a3e-2f4c1d6e8a10}")), true,
            CustomRule::Condition::extensionIs, QStringLiteral("pdf"), QStringLiteral("Papers") } },
        AgeSweep { true, 7, QStringLiteral("Old"), QStringLiteral("Keep") } };
}

// The standard rules, whose single rule carries a fresh id each time they are made.
void expectStandardRules(const TidyRules& rules, const QString& screenshotPrefix)
{
    const QList<FileCategory>& all = FileCategories::allCases();
    EXPECT_EQ(rules.enabled, QSet<FileCategory>(all.cbegin(), all.cend()));
    // The rule's id is left out of the checks because it is new each time. The size is asserted,
    // not merely expected, since first() must not be called on an empty list.
    ASSERT_EQ(rules.custom.size(), 1);
    EXPECT_FALSE(rules.custom.first().enabled);
    EXPECT_EQ(rules.custom.first().condition, CustomRule::Condition::nameBegins);
    EXPECT_EQ(rules.custom.first().value, screenshotPrefix);
    EXPECT_EQ(rules.custom.first().fold, QStringLiteral("Screenshots"));
    EXPECT_EQ(rules.sweep, AgeSweep {});
}

// As in someRules, a fixed id lets two separately built values compare equal.
PortalList onePortal()
{
    return { { Portal { QUuid::fromString(QStringLiteral("{6f1c2a4e-0b7d-4c55-9e0a-3d2f8b1a7c90}")),
        QStringLiteral("Projects"), QUrl::fromLocalFile(QStringLiteral("/srv/projects")) } } };
}

// One property as seen from outside: its key, its signal, an assignment of its current value,
// an assignment of a value other than its default, and whether it holds that other value.
struct PropertyCase {
    // The key under which the value lies in the preferences file; it points to a literal, so
    // nothing has to free it.
    const char* key;
    void (SettingsStore::*signal)();
    std::function<void(SettingsStore&)> assignSame;
    std::function<void(SettingsStore&)> assignOther;
    std::function<bool(const SettingsStore&)> holdsOther;
};

// Builds a case from member pointers. The lambdas capture by value, so the pointers and `other`
// outlive this call. Assigning the same value goes through the getter and not through a default
// built here, because standard tidy rules get a new id each time they are made.
template <typename Get, typename Set, typename T>
PropertyCase property(const char* key, Get get, Set set, void (SettingsStore::*signal)(), T other)
{
    return { key, signal, [=](SettingsStore& s) { (s.*set)((s.*get)()); }, [=](SettingsStore& s) { (s.*set)(other); },
        [=](const SettingsStore& s) { return (s.*get)() == other; } };
}

// Properties listed here go through both the write-and-signal test and the round trip; one left
// out is covered by neither loop. The last argument must differ from the default, or the second
// assignment would emit nothing and the case would fail. Hence false for the two update switches,
// which default to true, and true for the other switches.
std::vector<PropertyCase> everyProperty()
{
    using S = SettingsStore;
    FoldLayouts layouts { { QStringLiteral("Screenshots"), layout(10, true) } };
    // Some values sit at a limit: 4294967295 is the largest 32-bit key code, the largest quint64
    // is an identity that a double cannot hold exactly, and the saved set "Empty" has no layouts.
    // The privacy apps are out of alphabetical order, so a store that sorted them would fail.
    return {
        property("hotKey", &S::hotKey, &S::setHotKey, &S::hotKeyChanged, HotKeyCombo { 4, 0x1800 }),
        property("raiseHotKey", &S::raiseHotKey, &S::setRaiseHotKey, &S::raiseHotKeyChanged, HotKeyCombo { 6, 0x1100 }),
        property("widgetsHotKey", &S::widgetsHotKey, &S::setWidgetsHotKey, &S::widgetsHotKeyChanged,
            HotKeyCombo { 13, 0x300 }),
        property("newFoldHotKey", &S::newFoldHotKey, &S::setNewFoldHotKey, &S::newFoldHotKeyChanged,
            HotKeyCombo { 46, 0x1100 }),
        property(
            "expandHotKey", &S::expandHotKey, &S::setExpandHotKey, &S::expandHotKeyChanged, HotKeyCombo { 14, 0x1000 }),
        property("hideFoldsHotKey", &S::hideFoldsHotKey, &S::setHideFoldsHotKey, &S::hideFoldsHotKeyChanged,
            HotKeyCombo { 4294967295u, 0 }),
        property("alignHotKey", &S::alignHotKey, &S::setAlignHotKey, &S::alignHotKeyChanged, HotKeyCombo { 1, 0x1100 }),
        property("doubleClickEnabled", &S::doubleClickEnabled, &S::setDoubleClickEnabled, &S::doubleClickEnabledChanged,
            true),
        property("tidyRules", &S::tidyRules, &S::setTidyRules, &S::tidyRulesChanged, someRules()),
        property("continuousTidy", &S::continuousTidy, &S::setContinuousTidy, &S::continuousTidyChanged, true),
        property("continuousSince", &S::continuousSince, &S::setContinuousSince, &S::continuousSinceChanged,
            std::optional(someDate)),
        property("continuousBaseline", &S::continuousBaseline, &S::setContinuousBaseline, &S::continuousBaselineChanged,
            QSet<QString> { QStringLiteral("a.txt"), QStringLiteral("Café ⌘.png") }),
        property(
            "lastSweep", &S::lastSweep, &S::setLastSweep, &S::lastSweepChanged, std::optional(someDate.addDays(-3))),
        property("foldLayouts", &S::layouts, &S::setLayouts, &S::layoutsChanged, layouts),
        property("foldIdentities", &S::foldIdentities, &S::setFoldIdentities, &S::foldIdentitiesChanged,
            SettingsStore::FoldIdentities { { QStringLiteral("Screenshots"), std::numeric_limits<quint64>::max() },
                { QStringLiteral("Notes"), 12 } }),
        property("savedLayouts", &S::savedLayouts, &S::setSavedLayouts, &S::savedLayoutsChanged,
            SettingsStore::SavedLayouts { { QStringLiteral("Work"), layouts }, { QStringLiteral("Empty"), {} } }),
        property("portals", &S::portals, &S::setPortals, &S::portalsChanged, onePortal()),
        property("privacyEnabled", &S::privacyEnabled, &S::setPrivacyEnabled, &S::privacyEnabledChanged, true),
        property("privacyApps", &S::privacyApps, &S::setPrivacyApps, &S::privacyAppsChanged,
            QStringList { QStringLiteral("org.zed.Mail"), QStringLiteral("org.abc.Chat") }),
        property("hideWidgets", &S::hideWidgets, &S::setHideWidgets, &S::hideWidgetsChanged, true),
        property("launchAtLoginOffered", &S::launchAtLoginOffered, &S::setLaunchAtLoginOffered,
            &S::launchAtLoginOfferedChanged, true),
        property("checkForUpdates", &S::checkForUpdates, &S::setCheckForUpdates, &S::checkForUpdatesChanged, false),
        property("installUpdates", &S::installUpdates, &S::setInstallUpdates, &S::installUpdatesChanged, false),
        property("blurFolds", &S::blurFolds, &S::setBlurFolds, &S::blurFoldsChanged, true),
    };
}

// Counts every change signal of one store by name.
class SignalLog
{
public:
    // Finds the signals through the meta-object, so a signal added to the store is counted without
    // a change here.
    explicit SignalLog(SettingsStore& store)
    {
        const QMetaObject& meta = SettingsStore::staticMetaObject;
        // Starting at methodOffset() leaves out what is inherited from QObject, such as the
        // destroyed signal.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            // The spy takes the text that the SIGNAL() macro would make, a "2" before the
            // signature, for example "2hotKeyChanged()".
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(QString::fromLatin1(method.name()),
                    std::make_unique<QSignalSpy>(&store, QByteArray("2" + method.methodSignature()).constData()));
        }
    }

    // "name" for each signal emitted, once per emission.
    QStringList emitted() const
    {
        // The names come in the order in which the spies were made, not in the order of emission:
        // the result tells which signals fired and how often, but not their sequence.
        QStringList names;
        for (const auto& [name, spy] : m_spies)
            for (qsizetype i = 0; i < spy->count(); ++i)
                names.append(name);
        return names;
    }

    void clear()
    {
        // Drops the records but keeps the spies connected, so counting goes on from zero.
        for (auto& entry : m_spies)
            entry.second->clear();
    }

private:
    // A spy can be neither copied nor moved, so it lives behind a pointer and the vector is free
    // to grow.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

// Gives the bare name without parameters, the form in which SignalLog keeps it.
QString signalName(void (SettingsStore::*signal)())
{
    return QString::fromLatin1(QMetaMethod::fromSignal(signal).name());
}

class SettingsStoreTest : public TempHome
{
protected:
    QString file() const { return configHome() + QStringLiteral("/brimcove/global.vantro.brimcove.json"); }

    // A domain on the test's file, as a fresh process would open it.
    std::unique_ptr<PreferencesDomain> domain(PreferencesDomain::ReplaceFunction replace = {}) const
    {
        // A `replace` that returns an error number makes writes fail, which the failure test
        // relies on; left empty, writes reach the disk.
        return std::make_unique<PreferencesDomain>(file(), std::move(replace));
    }

    // Stores values as an earlier run would have left them.
    void seed(const std::vector<std::pair<QString, Value>>& values) const
    {
        // Uses a domain of its own, gone by the time this returns, so the store under test reads
        // the values from disk. A failed assertion leaves just this helper, not the calling test.
        auto earlier = domain();
        for (const auto& [key, value] : values)
            ASSERT_TRUE(earlier->set(key, value).has_value()) << key.toStdString();
    }

    // Bypasses PreferencesDomain to store content that a QStringList cannot hold, such as an array
    // that mixes text with a number or null.
    void writeFile(const QByteArray& bytes) const
    {
        // Opening a file for writing does not create missing folders, so the path is made first.
        QDir().mkpath(QFileInfo(file()).path());
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A missing file gives a marker text, so it cannot be mistaken for an empty one.
    QByteArray contents() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// Neither constructing a store nor calling its getters may create the file or log a line.
TEST_F(SettingsStoreTest, AFreshDomainGivesEveryDefaultAndWritesNothing)
{
    LogSink log;
    auto prefs = domain();
    const SettingsStore store(*prefs);

    // The store works on the very domain it was given and not on a copy, so the domain has to be
    // declared first and outlive it.
    EXPECT_EQ(&store.defaults(), prefs.get());
    const std::pair<HotKeyCombo, std::uint32_t> hotKeys[] = {
        { store.hotKey(), 4 },
        { store.raiseHotKey(), 5 },
        { store.widgetsHotKey(), 13 },
        { store.newFoldHotKey(), 45 },
        { store.expandHotKey(), 14 },
        { store.hideFoldsHotKey(), 38 },
        { store.alignHotKey(), 0 },
    };
    for (const auto& [combo, keyCode] : hotKeys)
        EXPECT_EQ(combo, (HotKeyCombo { keyCode, controlCommand })) << keyCode;
    EXPECT_FALSE(store.doubleClickEnabled());
    // No name source is passed to this store, so the prefix is the fallback "Screenshot".
    expectStandardRules(store.tidyRules(), QStringLiteral("Screenshot"));
    EXPECT_FALSE(store.continuousTidy());
    EXPECT_FALSE(store.continuousSince());
    EXPECT_TRUE(store.continuousBaseline().isEmpty());
    EXPECT_FALSE(store.lastSweep());
    EXPECT_TRUE(store.layouts().isEmpty());
    EXPECT_TRUE(store.foldIdentities().isEmpty());
    EXPECT_TRUE(store.savedLayouts().isEmpty());
    EXPECT_TRUE(store.portals().portals.isEmpty());
    EXPECT_FALSE(store.privacyEnabled());
    EXPECT_TRUE(store.privacyApps().isEmpty());
    EXPECT_FALSE(store.hideWidgets());
    EXPECT_FALSE(store.launchAtLoginOffered());
    EXPECT_TRUE(store.checkForUpdates());
    EXPECT_TRUE(store.installUpdates());
    EXPECT_FALSE(store.blurFolds());

    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(&SettingsStore::diagnostics(), &lcApp());
}

TEST_F(SettingsStoreTest, UpdateSwitchesReadTrueUnlessAFlagIsStored)
{
    // Flags and numbers decide these switches; text, dates and data leave them at true, even the
    // text "false". A number is false just at zero, so 0.5 reads true and is not cut down to 0
    // first.
    const struct {
        std::optional<Value> stored;
        bool reads;
    } cases[] = {
        { std::nullopt, true },
        { Value(false), false },
        { Value(true), true },
        { Value(QStringLiteral("false")), true },
        { Value(QStringLiteral("NO")), true },
        { Value(qint64(0)), false },
        { Value(qint64(1)), true },
        { Value(qint64(2)), true },
        { Value(0.0), false },
        { Value(0.5), true },
        { Value(someDate), true },
        { Value(QByteArray("false")), true },
    };
    for (const auto& c : cases) {
        // Each case starts without a file, so a value from the case before cannot be read in its
        // place.
        QFile::remove(file());
        if (c.stored)
            seed({ { QStringLiteral("checkForUpdates"), *c.stored }, { QStringLiteral("installUpdates"), *c.stored } });
        auto prefs = domain();
        const SettingsStore store(*prefs);
        EXPECT_EQ(store.checkForUpdates(), c.reads) << (c.stored ? c.stored->index() : -1);
        EXPECT_EQ(store.installUpdates(), c.reads) << (c.stored ? c.stored->index() : -1);
    }
}

TEST_F(SettingsStoreTest, OtherSwitchesUseTheBooleanReadingOfWhatIsStored)
{
    // These switches default to false and do read text: "yes" gives true, "off" gives false. A
    // date has no boolean reading here and gives false, where the update switches give true for
    // the same date.
    const struct {
        std::optional<Value> stored;
        bool reads;
    } cases[] = {
        { std::nullopt, false },
        { Value(true), true },
        { Value(QStringLiteral("yes")), true },
        { Value(QStringLiteral("off")), false },
        { Value(qint64(2)), true },
        { Value(someDate), false },
    };
    for (const auto& c : cases) {
        QFile::remove(file());
        if (c.stored)
            seed({ { QStringLiteral("doubleClickEnabled"), *c.stored }, { QStringLiteral("blurFolds"), *c.stored } });
        auto prefs = domain();
        const SettingsStore store(*prefs);
        EXPECT_EQ(store.doubleClickEnabled(), c.reads) << (c.stored ? c.stored->index() : -1);
        EXPECT_EQ(store.blurFolds(), c.reads) << (c.stored ? c.stored->index() : -1);
    }
}

TEST_F(SettingsStoreTest, UndecodableLayoutsFallBackWithOneLineAndKeepTheirBytesUntilAssigned)
{
    // Valid JSON of the wrong shape: an array, where layouts are an object keyed by fold name.
    seed({ { QStringLiteral("foldLayouts"), QByteArray("[]") } });
    LogSink log;
    auto prefs = domain();
    SettingsStore store(*prefs);

    EXPECT_TRUE(store.layouts().isEmpty());
    EXPECT_EQ(log.errors(),
        QStringList {
            QStringLiteral("Setting foldLayouts did not decode, using its default: An object was expected.") });
    EXPECT_EQ(log.lines().size(), 1);
    // A second domain reads the disk, which shows that falling back to the default did not
    // overwrite what was there.
    EXPECT_EQ(domain()->data(QStringLiteral("foldLayouts")), QByteArray("[]"));

    const FoldLayouts layouts { { QStringLiteral("Notes"), layout(0, false) } };
    store.setLayouts(layouts);
    auto reopened = domain();
    EXPECT_EQ(SettingsStore(*reopened).layouts(), layouts);

    // What did not decode was kept beside the preferences file before it was overwritten.
    const QFileInfo prefsFile(file());
    // The copy's name is that of the preferences file, then the key, then a suffix whose end the
    // pattern leaves open.
    const QStringList kept
        = prefsFile.dir().entryList({ prefsFile.fileName() + QStringLiteral(".foldLayouts.kept-*") });
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(log.errors().last(),
        QStringLiteral("Setting foldLayouts held data that did not decode; it was kept in ")
            + prefsFile.dir().filePath(kept.first()));
    QFile aside(prefsFile.dir().filePath(kept.first()));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The two bytes of "[]" are W10= in Base64, so the whole copy reads {"$data":"W10="}.
    EXPECT_EQ(aside.readAll(), QByteArray(R"({"$data":")") + QByteArray("[]").toBase64() + "\"}");
    // What is stored by now does decode, so this assignment has nothing to set aside. The pattern
    // below matches copies made for whichever key.
    store.setLayouts({});
    EXPECT_EQ(prefsFile.dir().entryList({ prefsFile.fileName() + QStringLiteral(".*.kept-*") }).size(), 1)
        << "kept once, not at every assignment";
}

TEST_F(SettingsStoreTest, DataThatDoesNotDecodeAsAWholeGivesTheDefault)
{
    // One bad part costs the whole value: in the third case A is complete, but B has no
    // "collapsed", so neither layout is kept. The portal lacks its id, and the tidy rules lack
    // "enabled", which has to be there although "custom" may be left out.
    const struct {
        const char* key;
        QByteArray data;
        // Null where checking the start of the log line is enough.
        const char* error;
    } cases[] = {
        { "hotKey", "{\"keyCode\":4", nullptr },
        { "raiseHotKey", "{\"keyCode\":-1,\"modifiers\":0}", nullptr },
        { "foldLayouts", R"({"A":{"frame":[[0,0],[10,10]],"collapsed":false},"B":{"frame":[[0,0],[10,10]]}})",
            nullptr },
        { "foldIdentities", R"({"Notes":-3})",
            "Setting foldIdentities did not decode, using its default: The entry “Notes” does not decode: A whole "
            "number that is not negative was expected." },
        { "foldIdentities", R"({"Notes":1.5})", nullptr },
        { "savedLayouts", R"({"Work":[]})", nullptr },
        { "portals", R"({"portals":[{"name":"x","folder":"file:///tmp"}]})", nullptr },
        { "portals", "\xff\xfe", nullptr },
        { "tidyRules", R"({"custom":[]})",
            "Setting tidyRules did not decode, using its default: The value is not a valid set of tidy rules." },
    };
    for (const auto& c : cases) {
        QFile::remove(file());
        seed({ { QString::fromLatin1(c.key), c.data } });
        LogSink log;
        auto prefs = domain();
        const SettingsStore store(*prefs);
        const QString data = QString::fromUtf8(c.data);
        // The line is there before a getter has been called, so stored values are decoded while
        // the store is constructed.
        ASSERT_EQ(log.errors().size(), 1) << data.toStdString();
        EXPECT_TRUE(log.errors().first().startsWith(QStringLiteral("Setting ") + QString::fromLatin1(c.key)
            + QStringLiteral(" did not decode, using its default: ")))
            << log.errors().first().toStdString();
        if (c.error) {
            EXPECT_EQ(log.errors().first().toStdString(), c.error);
        }
        // These checks run in each round, whichever key is damaged: that key gives its default and
        // the others are not disturbed.
        EXPECT_EQ(store.hotKey(), (HotKeyCombo { 4, controlCommand }));
        EXPECT_EQ(store.raiseHotKey(), (HotKeyCombo { 5, controlCommand }));
        EXPECT_TRUE(store.layouts().isEmpty()) << data.toStdString();
        EXPECT_TRUE(store.foldIdentities().isEmpty()) << data.toStdString();
        EXPECT_TRUE(store.savedLayouts().isEmpty()) << data.toStdString();
        EXPECT_TRUE(store.portals().portals.isEmpty()) << data.toStdString();
        expectStandardRules(store.tidyRules(), QStringLiteral("Screenshot"));
        // The bytes that did not decode are still in the domain, because nothing was assigned.
        EXPECT_EQ(prefs->data(QString::fromLatin1(c.key)), c.data);
    }
}

TEST_F(SettingsStoreTest, TidyRulesTakeTheScreenshotPrefixTheyAreGiven)
{
    // The prefix is trimmed before use: " Snap\t" becomes "Snap".
    const ScreenshotNameSource screenshotName = [] { return std::optional(QStringLiteral(" Snap\t")); };
    {
        auto prefs = domain();
        const SettingsStore store(*prefs, screenshotName);
        expectStandardRules(store.tidyRules(), QStringLiteral("Snap"));
    }
    // With "custom" absent, the standard rule is filled in with the given prefix, while "enabled"
    // is taken as stored and not widened to the other categories.
    seed({ { QStringLiteral("tidyRules"), QByteArray(R"({"enabled":["code"]})") } });
    auto prefs = domain();
    const SettingsStore store(*prefs, screenshotName);
    EXPECT_EQ(store.tidyRules().enabled, QSet<FileCategory> { FileCategory::code });
    ASSERT_EQ(store.tidyRules().custom.size(), 1);
    EXPECT_EQ(store.tidyRules().custom.first().value, QStringLiteral("Snap"));
}

TEST_F(SettingsStoreTest, ValuesOfTheWrongKindReadAsNothingWithoutALogLine)
{
    // Each value is of a kind its property does not read: JSON as text instead of data, a date as
    // text or a number, a list as a lone string. Nothing is converted, even where the text would
    // parse. Such a value counts as absent, so it logs nothing, unlike data that fails to decode.
    seed({
        { QStringLiteral("portals"), QStringLiteral(R"({"portals":[]})") },
        { QStringLiteral("hotKey"), QStringList { QStringLiteral("4") } },
        { QStringLiteral("foldLayouts"), true },
        { QStringLiteral("lastSweep"), QStringLiteral("2024-02-29T23:59:58Z") },
        { QStringLiteral("continuousSince"), qint64(1700000000) },
        { QStringLiteral("privacyApps"), QStringLiteral("org.zed.Mail") },
    });
    LogSink log;
    auto prefs = domain();
    const SettingsStore store(*prefs);

    EXPECT_TRUE(store.portals().portals.isEmpty());
    EXPECT_EQ(store.hotKey(), (HotKeyCombo { 4, controlCommand }));
    EXPECT_TRUE(store.layouts().isEmpty());
    EXPECT_FALSE(store.lastSweep());
    EXPECT_FALSE(store.continuousSince());
    EXPECT_TRUE(store.privacyApps().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SettingsStoreTest, StringArraysKeepOrderOrCollapseIntoASetAndMixedArraysReadEmpty)
{
    // The list keeps its duplicate and gives three entries in file order; the set folds x, y, x
    // into two.
    writeFile(R"({"privacyApps":["org.b","org.a","org.b"],"continuousBaseline":["x","y","x"]})");
    {
        auto prefs = domain();
        const SettingsStore store(*prefs);
        EXPECT_EQ(store.privacyApps(), (QStringList { "org.b", "org.a", "org.b" }));
        EXPECT_EQ(store.continuousBaseline(), (QSet<QString> { "x", "y" }));
    }
    // One element that is not a string empties the whole result; "org.b" and "x" are not picked
    // out.
    writeFile(R"({"privacyApps":["org.b",1],"continuousBaseline":["x",null]})");
    auto prefs = domain();
    const SettingsStore store(*prefs);
    EXPECT_TRUE(store.privacyApps().isEmpty());
    EXPECT_TRUE(store.continuousBaseline().isEmpty());
}

TEST_F(SettingsStoreTest, EveryAssignmentWritesItsKeyAndOnlyADifferentValueSignalsItsOwnChange)
{
    for (const PropertyCase& c : everyProperty()) {
        QFile::remove(file());
        auto prefs = domain();
        SettingsStore store(*prefs);
        SignalLog signals(store);
        const QString key = QString::fromLatin1(c.key);

        // The value equals the current one, so no signal may come, yet the key is written: the
        // default becomes explicit in the file.
        c.assignSame(store);
        EXPECT_TRUE(signals.emitted().isEmpty()) << c.key;
        const bool isDate = key == QStringLiteral("lastSweep") || key == QStringLiteral("continuousSince");
        EXPECT_EQ(prefs->contains(key), !isDate) << c.key; // an absent date removes its key
        // A domain opened afresh sees the same keys, so the write reached the disk and not just
        // memory.
        EXPECT_EQ(domain()->keys(), prefs->keys()) << c.key;

        c.assignOther(store);
        EXPECT_TRUE(c.holdsOther(store)) << c.key;
        // Exactly one emission, of this property's own signal; a setter that touched another
        // property would add a name.
        EXPECT_EQ(signals.emitted(), QStringList { signalName(c.signal) }) << c.key;
        EXPECT_EQ(prefs->keys(), QStringList { key }) << c.key;

        // Emissions add up in the log, so the first one is dropped before the same value is
        // assigned again.
        signals.clear();
        c.assignOther(store);
        EXPECT_TRUE(signals.emitted().isEmpty()) << c.key;
    }
}

TEST_F(SettingsStoreTest, EveryPropertySurvivesARoundTripThroughASecondStore)
{
    // The values all go into one file, so two properties sharing a key would show: the later would
    // overwrite the earlier. The same cases then check the second store.
    const auto cases = everyProperty();
    {
        auto prefs = domain();
        SettingsStore store(*prefs);
        for (const PropertyCase& c : cases)
            c.assignOther(store);
    }
    LogSink log;
    auto prefs = domain();
    const SettingsStore reread(*prefs);
    for (const PropertyCase& c : cases)
        EXPECT_TRUE(c.holdsOther(reread)) << c.key;
    // A value written in a form that its reader cannot decode would leave a line here.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SettingsStoreTest, JsonValuesAreStoredAsCompactUtf8Data)
{
    auto prefs = domain();
    SettingsStore store(*prefs);
    store.setHotKey({ 4, 0x1800 });
    // This is 2^64 - 1. Passed through a double it would round to 2^64, so it has to be written as
    // an integer with all its digits. The é is stored as UTF-8 and not as an escape.
    store.setFoldIdentities({ { QStringLiteral("Café"), 18446744073709551615u } });

    EXPECT_EQ(prefs->data(QStringLiteral("hotKey")), QByteArray(R"({"keyCode":4,"modifiers":6144})"));
    EXPECT_EQ(prefs->data(QStringLiteral("foldIdentities")), QByteArray(R"({"Café":18446744073709551615})"));
}

TEST_F(SettingsStoreTest, HotKeysCompareByKeyCodeAndModifiers)
{
    auto prefs = domain();
    SettingsStore store(*prefs);
    QSignalSpy changed(&store, &SettingsStore::hotKeyChanged);

    // Equal to the default, so it is written without a signal.
    store.setHotKey({ 4, controlCommand });
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(prefs->data(QStringLiteral("hotKey")), QByteArray(R"({"keyCode":4,"modifiers":4352})"));

    // First just the modifiers differ, then just the key code; either is enough to count as a
    // change.
    store.setHotKey({ 4, 0x1000 });
    EXPECT_EQ(changed.count(), 1);
    store.setHotKey({ 5, 0x1000 });
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(SettingsStoreTest, DatesAreStoredAsDatesAndRemovedWhenAbsent)
{
    auto prefs = domain();
    SettingsStore store(*prefs);
    QSignalSpy changed(&store, &SettingsStore::lastSweepChanged);

    store.setLastSweep(someDate);
    EXPECT_EQ(prefs->date(QStringLiteral("lastSweep")), someDate);
    // One hour east of UTC this reads 00:59:58.123 on 1 March, but QDateTime compares moments, so
    // the value is equal and the count stays at 1.
    store.setLastSweep(someDate.toOffsetFromUtc(3600)); // the same moment elsewhere
    EXPECT_EQ(changed.count(), 1);

    // Absence is stored by removing the key, and going from a date to none counts as a change.
    store.setLastSweep(std::nullopt);
    EXPECT_FALSE(prefs->contains(QStringLiteral("lastSweep")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(domain()->contains(QStringLiteral("lastSweep")));
}

TEST_F(SettingsStoreTest, AnEqualBaselineIsRewrittenWithoutASignal)
{
    // The list b, a, b reads as the set of a and b, equal to what is assigned below. The write
    // still happens and leaves two entries where there were three.
    seed({ { QStringLiteral("continuousBaseline"), QStringList { "b", "a", "b" } } });
    auto prefs = domain();
    SettingsStore store(*prefs);
    QSignalSpy changed(&store, &SettingsStore::continuousBaselineChanged);

    store.setContinuousBaseline({ "a", "b" });
    EXPECT_EQ(changed.count(), 0);
    const auto stored = prefs->stringArray(QStringLiteral("continuousBaseline"));
    ASSERT_TRUE(stored);
    // A QSet has no fixed order, so the stored array is compared as a set; its size is checked
    // apart, since the set would hide a duplicate.
    EXPECT_EQ(QSet<QString>(stored->cbegin(), stored->cend()), (QSet<QString> { "a", "b" }));
    EXPECT_EQ(stored->size(), 2);
}

TEST_F(SettingsStoreTest, ChangingLayoutsInPlaceAlwaysSignalsAndWritesThemAll)
{
    const FoldLayouts before { { QStringLiteral("A"), layout(0, false) }, { QStringLiteral("B"), layout(400, true) } };
    auto prefs = domain();
    SettingsStore store(*prefs);
    store.setLayouts(before);
    QSignalSpy changed(&store, &SettingsStore::layoutsChanged);

    // A is not collapsed to begin with, so this alters nothing and signals all the same:
    // updateLayouts does not compare before with after, as setLayouts does.
    store.updateLayouts([](FoldLayouts& layouts) { layouts[QStringLiteral("A")].collapsed = false; });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.layouts(), before);

    // Moves B's layout to the name C and shifts A in a single call, so one signal stands for both
    // edits.
    store.updateLayouts([](FoldLayouts& layouts) {
        layouts.insert(QStringLiteral("C"), layouts.take(QStringLiteral("B")));
        layouts[QStringLiteral("A")].frame.x = 12;
    });
    EXPECT_EQ(changed.count(), 2);
    FoldLayouts after { { QStringLiteral("A"), layout(12, false) }, { QStringLiteral("C"), layout(400, true) } };
    EXPECT_EQ(store.layouts(), after);
    auto reopened = domain();
    EXPECT_EQ(SettingsStore(*reopened).layouts(), after);
}

TEST_F(SettingsStoreTest, AFailedWriteIsLoggedAndTheNewValueStaysInMemory)
{
    // A flag, encoded data, a list, a removal and a change in place must all report a failed write
    // in the same way.
    const std::vector<std::pair<QString, std::function<void(SettingsStore&)>>> cases = {
        { QStringLiteral("blurFolds"), [](SettingsStore& s) { s.setBlurFolds(true); } },
        { QStringLiteral("portals"), [](SettingsStore& s) { s.setPortals(onePortal()); } },
        { QStringLiteral("privacyApps"), [](SettingsStore& s) { s.setPrivacyApps({ QStringLiteral("org.a") }); } },
        { QStringLiteral("lastSweep"), [](SettingsStore& s) { s.setLastSweep(std::nullopt); } },
        { QStringLiteral("foldLayouts"),
            [](SettingsStore& s) { s.updateLayouts([](FoldLayouts& l) { l.remove(QStringLiteral("A")); }); } },
    };
    for (const auto& [key, assign] : cases) {
        QFile::remove(file());
        // Gives the removal a date to remove and updateLayouts an entry A to remove. These writes
        // succeed because seed opens its own domain without a `replace`.
        seed({ { QStringLiteral("lastSweep"), someDate },
            { QStringLiteral("foldLayouts"), QByteArray(R"({"A":{"frame":[[0,0],[1,1]],"collapsed":true}})") } });
        const QByteArray before = contents();
        // From here writes fail with an I/O error, while reading the seeded file still works.
        auto prefs = domain([](const QString&, const QString&) { return EIO; });
        SettingsStore store(*prefs);
        SignalLog signals(store);
        LogSink log;

        assign(store);
        ASSERT_EQ(log.errors().size(), 1) << key.toStdString();
        EXPECT_TRUE(
            log.errors().first().startsWith(QStringLiteral("Setting ") + key + QStringLiteral(" was not saved: ")))
            << log.errors().first().toStdString();
        // The signal comes despite the failure, because the value in memory did change.
        EXPECT_EQ(signals.emitted().size(), 1) << key.toStdString();
        EXPECT_EQ(contents(), before) << key.toStdString();
    }

    // The file left by the last round still holds a date under lastSweep, so assigning nullopt
    // below is a real change.
    auto prefs = domain([](const QString&, const QString&) { return EIO; });
    SettingsStore store(*prefs);
    LogSink log;
    store.setBlurFolds(true);
    store.setLastSweep(std::nullopt);
    // One line for each failed assignment: the first failure does not silence the second.
    EXPECT_EQ(log.errors().size(), 2);
    EXPECT_TRUE(store.blurFolds());
    EXPECT_FALSE(store.lastSweep());
}

TEST_F(SettingsStoreTest, ALayoutThatCannotBeEncodedKeepsWhatWasStored)
{
    auto prefs = domain();
    SettingsStore store(*prefs);
    const FoldLayouts good { { QStringLiteral("A"), layout(0, false) } };
    store.setLayouts(good);
    const auto stored = prefs->data(QStringLiteral("foldLayouts"));

    LogSink log;
    // JSON has no number for NaN, so encoding fails and the data stored before is left alone.
    FoldLayouts bad { { QStringLiteral("A"), layout(std::numeric_limits<double>::quiet_NaN(), false) } };
    store.setLayouts(bad);
    EXPECT_EQ(log.errors(),
        QStringList {
            QStringLiteral("Setting foldLayouts was not saved: The value holds a number that is not finite.") });
    EXPECT_EQ(prefs->data(QStringLiteral("foldLayouts")), stored);
    // NaN is not equal even to itself, so the layout in memory is checked field by field and not
    // against `bad` as a whole.
    EXPECT_EQ(store.layouts().value(QStringLiteral("A")).frame.width, 320);
    EXPECT_TRUE(std::isnan(store.layouts().value(QStringLiteral("A")).frame.x));
}

} // namespace

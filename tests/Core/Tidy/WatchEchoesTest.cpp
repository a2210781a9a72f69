/*
 * Checks which paths reported by a folder watcher count as news after the program's own moves.
 * Each case tells a WatchEchoes that "a" was moved to "b", may then change the real files in a
 * temporary home, and asks which reported paths are news. The state on disk must be set up before
 * expect(), because what differs from it afterwards is what turns an echo into news.
 */
#include "Tidy/WatchEchoes.h"
#include "Support/TempHome.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace
{

class WatchEchoesTest : public TempHome
{
public: // for the cases' own steps
    QString path(const QString& name) const { return root() + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        // ASSERT_TRUE returns from this helper only, so the calling test carries on after a failed
        // open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// The program moved "a" to "b". What happens at either path before the watcher reports them
// decides whether the report is only the echo of that move.
TEST_F(WatchEchoesTest, OnlyPathsStillAsTheProgramLeftThemAreEchoes)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct {
        const char* name;
        std::function<void(const WatchEchoesTest&)> meanwhile;
        int secondsLater;
        QStringList news;
    } cases[] = {
        { "nothing happened", {}, 1, {} },
        { "something new where the file was", [](const WatchEchoesTest& t) { t.write("a", "new"); }, 1, { "a" } },
        { "the moved file was changed", [](const WatchEchoesTest& t) { t.write("b", "changed"); }, 1, { "b" } },
        { "the moved file was replaced",
            [](const WatchEchoesTest& t) {
                // The same five bytes come back under the same name, so neither size nor content
                // can show that the file was replaced; "b" must be news all the same.
                QFile::remove(t.path("b"));
                t.write("b", "moved");
            },
            1, { "b" } },
        { "the moved file went", [](const WatchEchoesTest& t) { QFile::remove(t.path("b")); }, 1, { "b" } },
        { "reported after the wait", {}, WatchEchoes::waitSeconds + 1, { "a", "b" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("a"));
        write("b", "moved");
        WatchEchoes echoes;
        echoes.expect({ path("a") }, { path("b") }, now);
        if (c.meanwhile)
            c.meanwhile(*this);
        // "c" is no path the program changed: always news. Reports keep their order.
        QStringList expected;
        // For "the moved file was changed" the news is "b", so the expected list is "c" then "b",
        // and "a" is dropped as an echo.
        for (const char* name : { "a", "c", "b" })
            if (QLatin1String(name) == QLatin1String("c") || c.news.contains(QLatin1String(name)))
                expected << path(name);
        EXPECT_EQ(echoes.news({ path("a"), path("c"), path("b") }, now.addSecs(c.secondsLater)).join(u'|'),
            expected.join(u'|'));
        EXPECT_TRUE(echoes.isEmpty()) << "a path reported is expected no more";
    }
}

TEST_F(WatchEchoesTest, AnEchoIsTakenOnceAndARescanForgetsThemAll)
{
    write("b", "moved");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    WatchEchoes echoes;
    echoes.expect({ path("a") }, { path("b") }, now);
    EXPECT_EQ(echoes.news({ path("a") }, now), QStringList());
    EXPECT_EQ(echoes.news({ path("a") }, now), QStringList { path("a") });
    // "b" has not been reported yet and is untouched on disk, so without clear() it would still be
    // an echo.
    echoes.clear();
    EXPECT_EQ(echoes.news({ path("b") }, now), QStringList { path("b") });
}

} // namespace

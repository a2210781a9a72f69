/*
 * Checks the record that remembers when each file was first seen on the Desktop, keyed by device
 * and inode. A DesktopArrivals object reads the record, added() answers with the remembered time
 * or takes the given one, and save() writes back what was asked for. Tests go through several
 * objects on the same path, so whatever survives between them has come from the file.
 */
#include "Tidy/DesktopArrivals.h"
#include "Support/TempHome.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace
{

using Times = DesktopArrivals::Times;

class DesktopArrivalsTest : public TempHome
{
protected:
    QString record() const { return path(QStringLiteral("data/desktop-arrivals.json")); }

    // A missing record gives empty bytes, which decode() turns into nullopt, so comparing it with
    // expected times fails as it should.
    QByteArray stored() const
    {
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Inode and modification time: what tells a rewritten record from one left alone.
    std::pair<ino_t, qint64> stamp() const
    {
        struct stat status {
        };
        // A record that does not exist gives a pair of zeros, which a test has to rule out before
        // it compares two stamps.
        if (::stat(QFile::encodeName(record()).constData(), &status) != 0)
            return {};
        // Seconds and nanoseconds become one number, so two writes within the same second can
        // still be told apart.
        return { status.st_ino, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec };
    }
};

TEST_F(DesktopArrivalsTest, ReadsTheCompactFormAndAnyOtherSpellingOfIt)
{
    // Extremes of both types: the largest unsigned 64-bit number, which no signed one can hold,
    // and a time before 1970.
    const Times times { { { 2049, 17 }, 1'700'000'000'123 }, { { 18446744073709551615ULL, 1 }, -5 } };
    EXPECT_EQ(DesktopArrivals::decode(DesktopArrivals::encode(times)), times);
    // An empty object is a valid record without entries. Text that is cut off, empty or not an
    // object gives nullopt instead, so a caller can tell the two apart.
    const struct {
        const char* text;
        std::optional<Times> times;
    } cases[] = {
        { "{}", Times {} },
        { R"({"1:2":3,"4:5":6})", Times { { { 1, 2 }, 3 }, { { 4, 5 }, 6 } } },
        { "{ \"1:2\" : 3,\n \"4:5\": 6 }", Times { { { 1, 2 }, 3 }, { { 4, 5 }, 6 } } },
        // Keys that are no identity and values that are no time are left out, the rest kept.
        { R"({"1:2":3,"x":4,"5:6":"7","8:9":1.5,"1:2:3":4})", Times { { { 1, 2 }, 3 } } },
        { R"({"1:2":3,)", std::nullopt },
        { "[]", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopArrivals::decode(c.text), c.times) << c.text;
}

TEST_F(DesktopArrivalsTest, KeepsFirstSightingsAndWritesOnlyWhatChanged)
{
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(1'000, Qt::UTC);
    const QDateTime later = QDateTime::fromMSecsSinceEpoch(9'000, Qt::UTC);
    {
        DesktopArrivals arrivals(record());
        EXPECT_EQ(arrivals.added(1, 10, first), first);
        EXPECT_EQ(arrivals.added(1, 11, first), first);
        arrivals.save();
    }
    const auto written = stamp();
    // Two missing records would compare equal, so the check further down means something only if
    // the record exists now.
    ASSERT_NE(written.first, 0U);
    {
        // The same files again, seen with a later change time: nothing new, nothing written.
        DesktopArrivals arrivals(record());
        // Asked in the opposite order from the first time: the order of sightings must not cause a
        // write either.
        EXPECT_EQ(arrivals.added(1, 11, later), first);
        EXPECT_EQ(arrivals.added(1, 10, later), first);
        arrivals.save();
    }
    EXPECT_EQ(stamp(), written);
    {
        // One file left: it is forgotten, and comes back as new.
        DesktopArrivals arrivals(record());
        EXPECT_EQ(arrivals.added(1, 10, later), first);
        // Only files passed to added() on this object are kept. Every file still present has to be
        // asked for before save(), or its first sighting is lost.
        arrivals.save();
    }
    EXPECT_EQ(DesktopArrivals::decode(stored()), (Times { { { 1, 10 }, 1'000 } }));
    DesktopArrivals arrivals(record());
    EXPECT_EQ(arrivals.added(1, 11, later), later);
}

TEST_F(DesktopArrivalsTest, ADamagedRecordIsAnEmptyOne)
{
    // Opening a QFile for writing creates no folders, so the one for the record is made first.
    QDir().mkpath(path(QStringLiteral("data")));
    QFile file(record());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"1:10":1000,)");
    file.close();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(5'000, Qt::UTC);
    DesktopArrivals arrivals(record());
    // The cut text still contains 1000 for this very file. Getting 5000 shows that nothing is
    // salvaged from a damaged record.
    EXPECT_EQ(arrivals.added(1, 10, now), now);
    arrivals.save();
    EXPECT_EQ(DesktopArrivals::decode(stored()), (Times { { { 1, 10 }, 5'000 } }));
}

} // namespace

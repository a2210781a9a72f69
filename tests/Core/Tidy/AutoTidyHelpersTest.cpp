/*
 * Checks three small helpers of automatic tidying, each a plain function of its input with no file
 * on disk. SkipMemory decides whether a skipped file is worth another try, WatchEvents narrows
 * reported paths to the watched folders, and ContinuousBaseline takes names that were there before
 * out of a plan.
 */
#include "Tidy/ContinuousBaseline.h"
#include "Tidy/SkipMemory.h"
#include "Tidy/WatchEvents.h"

#include <gtest/gtest.h>

namespace
{

TEST(SkipMemoryTest, RetriesOnlyChangedOrUnknownFiles)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/report.pdf"));
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    const SkipMemory memory { { { file, { 100, modified } } } };
    // A difference in either half of the stamp is enough for a retry: one millisecond later, or
    // 101 instead of 100. A file that was never remembered is retried as well.
    const struct {
        QUrl url;
        SkipMemory::Stamp stamp;
        bool retry;
    } cases[] = {
        { file, { 100, modified }, false },
        { file, { 100, modified.addMSecs(1) }, true },
        { file, { 101, modified }, true },
        { QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/other.pdf")), { 100, modified }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(memory.shouldRetry(c.url, c.stamp), c.retry) << c.url.toString().toStdString();
}

TEST(WatchEventsTest, KeepsListedFoldersAndTheirDirectChildren)
{
    // The accented letter is one character here and a letter plus combining accent in the report.
    // Both must count as the same folder, yet the result keeps the reported spelling.
    const QSet<QString> listed { QStringLiteral("/home/u/Desktop"), QStringLiteral("/home/u/Caf\u00E9") };
    const QStringList reported { "/home/u/Desktop/report.pdf", "/home/u/Desktop/sub/report.pdf", "/home/u/Desktop",
        "/home/u/Desktop/a/", "/home/u/desktop/x", "/home/u/Cafe\u0301/menu.txt", "/home/u/Desktop/report.pdf",
        "/home/u/Desktop/./x", "/home/u", "" };
    // Kept are a listed folder and what lies directly in it, with or without a final slash. Deeper
    // paths, another letter case, an unresolved "/./", a parent folder and empty text are dropped.
    // Order and duplicates stay as reported.
    EXPECT_EQ(WatchEvents::relevant(reported, listed),
        QStringList({ "/home/u/Desktop/report.pdf", "/home/u/Desktop", "/home/u/Desktop/a/",
            "/home/u/Cafe\u0301/menu.txt", "/home/u/Desktop/report.pdf" }));
    // The root is special because its name is nothing but the slash: /a must still find / as its
    // parent.
    EXPECT_EQ(WatchEvents::relevant({ "/a", "/" }, { "/" }), QStringList({ "/a", "/" }));
}

TEST(ContinuousBaselineTest, DropsMovesOfBaselineNames)
{
    const auto move = [](const QString& name) {
        return PlannedMove { QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/") + name),
            QUrl::fromLocalFile(QStringLiteral("/home/u/Desktop/Brimcove/Images/") + name), QStringLiteral("Images") };
    };
    const QList<PlannedMove> plan { move("old.png"), move("new.png"), move("Caf\u00E9.png"), move("OLD2.png") };
    // Accents match in either form, but letter case counts, so old2.png does not hold back
    // OLD2.png.
    const QSet<QString> baseline { "old.png", "Cafe\u0301.png", "old2.png" };
    EXPECT_EQ(ContinuousBaseline::excludingBaseline(plan, baseline),
        QList<PlannedMove>({ move("new.png"), move("OLD2.png") }));
    EXPECT_EQ(ContinuousBaseline::excludingBaseline(plan, {}), plan);
    EXPECT_EQ(ContinuousBaseline::excludingBaseline({}, baseline), QList<PlannedMove> {});
}

} // namespace

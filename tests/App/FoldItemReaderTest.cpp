/*
 * Checks how FoldItemReader turns listed folder entries into FoldItem values with name, URL, kind
 * and modification date. Each test builds a folder in the temporary home, opens it as a directory
 * descriptor, lists it with FoldStore::listVisible() and passes descriptor, folder URL and listing
 * to read(). Since listing and reading are separate steps, an entry can vanish in between, which
 * the second test brings about.
 */
#include "App/FoldItemReader.h"
#include "Base/FileDescriptor.h"
#include "Folds/FoldStore.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QMimeDatabase>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace
{

using FoldItemReaderTest = TempHome;

// O_DIRECTORY makes the open fail on anything but a folder. Callers keep the returned object alive
// while they list and read through its get().
FileDescriptor openFolder(const QString& folder)
{
    return FileDescriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Names are taken back out of the entry URLs, so names that URLs escape must come out whole,
// and every entry is examined by that name inside its folder.
TEST_F(FoldItemReaderTest, ItemsCarryTheirWholeNameKindAndDate)
{
    const QString folder = root() + QStringLiteral("/Fold 100%");
    const QDateTime modified(QDate(2024, 5, 3), QTime(10, 20, 30, 400), QTimeZone::utc());
    // The odd names break in different ways if a URL is handled carelessly: a%20b.png decoded once
    // too often becomes "a b.png", and an unescaped # or ? would cut Hash#and?mark.txt short.
    const QStringList names = { QStringLiteral("plain.txt"), QStringLiteral("100% done.pdf"),
        QStringLiteral("a%20b.png"), QStringLiteral("Hash#and?mark.txt"), QStringLiteral("Caf\u00E9 Menu.pdf"),
        QStringLiteral("\u65e5\u672c.png"), QStringLiteral("Sub") };
    const TreeBuilder tree(folder);
    for (const QString& name : names) {
        if (name == QStringLiteral("Sub"))
            tree.folder(name);
        else
            tree.file(name);
        tree.times(name, modified);
    }
    const QUrl folderUrl = QUrl::fromLocalFile(folder);
    const FileDescriptor directory = openFolder(folder);
    const auto listed = FoldStore::listVisible(directory.get(), folderUrl);
    ASSERT_TRUE(listed.has_value());
    const QMimeDatabase database;
    FoldItemReader reader;
    const QList<FoldItem> items = reader.read(directory.get(), folderUrl, *listed);
    ASSERT_EQ(items.size(), names.size());
    for (const FoldItem& item : items) {
        EXPECT_TRUE(names.contains(item.name)) << item.name.toStdString();
        EXPECT_EQ(item.url, QUrl::fromLocalFile(folder + QLatin1Char('/') + item.name));
        // Sub has no extension to match, so its expected kind is the directory type; for the rest
        // the name alone decides.
        const QString kind = item.name == QStringLiteral("Sub")
            ? database.mimeTypeForName(QStringLiteral("inode/directory")).comment()
            : database.mimeTypeForFile(item.name, QMimeDatabase::MatchExtension).comment();
        EXPECT_EQ(item.kind, kind) << item.name.toStdString();
        EXPECT_EQ(item.modified, modified) << item.name.toStdString();
    }
}

TEST_F(FoldItemReaderTest, AnEntryThatIsGoneHasNoKindAndNoDate)
{
    const QString folder = root() + QStringLiteral("/Fold");
    TreeBuilder(folder).file(QStringLiteral("gone.txt"));
    const QUrl folderUrl = QUrl::fromLocalFile(folder);
    const auto entries = FoldStore::visibleEntries(folderUrl);
    ASSERT_TRUE(entries.has_value());
    const FileDescriptor directory = openFolder(folder);
    const auto listed = FoldStore::listVisible(directory.get(), folderUrl);
    ASSERT_TRUE(listed.has_value());
    // The removal has to fall between listVisible() and read(). The entry is still returned, with
    // the name and URL it had in the listing.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/gone.txt")));
    FoldItemReader reader;
    const QList<FoldItem> items = reader.read(directory.get(), folderUrl, *listed);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front(), (FoldItem { entries->front(), QStringLiteral("gone.txt"), QString(), std::nullopt }));
}

} // namespace

#include "Services/SystemTrash.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// GLib keeps the first home and data folder it reads for the rest of the process, so a trash
// test after another test would trash into that test's removed home. This points GLib's kept
// folders at this test's home; it is the call GLib's own test harness makes between tests.
extern "C" void g_set_user_dirs(const char* firstType, ...);

class SystemTrashTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        g_set_user_dirs("HOME", qPrintable(home()), "XDG_DATA_HOME", qPrintable(dataHome()), "XDG_CONFIG_HOME",
            qPrintable(configHome()), "XDG_CACHE_HOME", qPrintable(cacheHome()), nullptr);
    }

    QString trash() const { return dataHome() + QStringLiteral("/Trash"); }

    // The decoded "Path=" line of the item's trash record, and whether it was one line.
    QString recordedPath(const QString& trashedName) const
    {
        QFile info(trash() + QStringLiteral("/info/") + trashedName + QStringLiteral(".trashinfo"));
        if (!info.open(QIODevice::ReadOnly))
            return QStringLiteral("<no record>");
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("Path="))
                return QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
        return QStringLiteral("<no Path line>");
    }
};

TEST_F(SystemTrashTest, AwkwardNamesAreRecordedSoTheyReadBack)
{
    const QString folder = home() + QStringLiteral("/Fold");
    const QStringList names { QStringLiteral("100% sure.txt"), QStringLiteral("two\nlines.txt"),
        QStringLiteral("plain.txt") };
    for (const QString& name : names) {
        TreeBuilder(folder).file(name, "x");
        ASSERT_TRUE(SystemTrash::moveToTrash(QUrl::fromLocalFile(folder + QLatin1Char('/') + name)))
            << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + name));
        EXPECT_TRUE(QFileInfo::exists(trash() + QStringLiteral("/files/") + name)) << name.toStdString();
        EXPECT_EQ(recordedPath(name), folder + QLatin1Char('/') + name);
    }
}

TEST_F(SystemTrashTest, LinksAreTrashedAsThemselves)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/brimcove-trash-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    TreeBuilder(other.path()).file(QStringLiteral("far.txt"), "far");
    const QString folder = home() + QStringLiteral("/Fold");
    TreeBuilder(folder)
        .symlink(QStringLiteral("dangling"), QStringLiteral("nowhere"))
        .symlink(QStringLiteral("far"), other.path() + QStringLiteral("/far.txt"));
    for (const QString& name : { QStringLiteral("dangling"), QStringLiteral("far") }) {
        ASSERT_TRUE(SystemTrash::moveToTrash(QUrl::fromLocalFile(folder + QLatin1Char('/') + name)))
            << name.toStdString();
        EXPECT_TRUE(QFileInfo(trash() + QStringLiteral("/files/") + name).isSymLink()) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(other.path() + QStringLiteral("/far.txt")));
}

TEST_F(SystemTrashTest, FailuresNameTheItemInASentence)
{
    const auto missing = SystemTrash::moveToTrash(QUrl::fromLocalFile(home() + QStringLiteral("/missing.txt")));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().text.startsWith(QStringLiteral("“missing.txt” could not be moved to the Trash")))
        << qPrintable(missing.error().text);
    EXPECT_TRUE(missing.error().text.endsWith(QLatin1Char('.')));
    EXPECT_FALSE(SystemTrash::moveToTrash(QUrl(QStringLiteral("https://example.com/a.txt"))));
}

} // namespace

/*
 * Checks that showing items goes to a file manager on the session bus, and that the holding
 * folders are opened when none answers. Each test talks to a bus name built from its own test
 * name; the first puts a fake behind that name, the second leaves it without an owner. Calls reach
 * `fake.shown` and the fallback reaches `opened`, both through the event loop.
 */
#include "Services/FileManagerReveal.h"
#include "Support/EventLoopWait.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// A file manager that records what it was asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public Q_SLOTS:
    Q_SCRIPTABLE void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

class FileManagerRevealTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus; run under dbus-run-session";
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("filemanager")); }

    // A name of this test's own, so tests running side by side on one bus do not meet.
    static QString service()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QStringLiteral("global.vantro.brimcove.test.%1").arg(QString::fromUtf8(info->name()));
    }

    FileManagerReveal reveal()
    {
        // Returned by value and used as a temporary, so it is gone before the tests start waiting;
        // whatever show() leaves pending must not depend on it.
        return { QDBusConnection::sessionBus(),
            [this](const QUrl& folder) {
                opened << folder;
                return true;
            },
            service() };
    }

    QList<QUrl> opened;
};

TEST_F(FileManagerRevealTest, TheFileManagerIsAskedToShowTheItems)
{
    // A connection apart from the shared session one, so the request really crosses the bus.
    auto bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("filemanager"));
    FakeFileManager fake;
    ASSERT_TRUE(bus.registerObject(FileManagerReveal::path, &fake, QDBusConnection::ExportScriptableSlots));
    ASSERT_TRUE(bus.registerService(service()));

    reveal().show({ QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/a b#1.txt")),
        QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/ünï")) });
    ASSERT_TRUE(runUntil([&] { return !fake.shown.isEmpty(); }));
    // Gives a mistaken fallback time to show up before `opened` is checked to be empty.
    runFor(50ms);
    // A raw # would start a URL fragment, so it must arrive as %23; the ü travels as its UTF-8
    // bytes, %C3%BC.
    EXPECT_EQ(fake.shown.front(),
        (QStringList { "file:///home/me/Desktop/a%20b%231.txt", "file:///home/me/Desktop/%C3%BCn%C3%AF" }));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileManagerRevealTest, WithoutAFileManagerTheHoldingFoldersOpenOnce)
{
    reveal().show({ QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/a")),
        QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/b/")), QUrl::fromLocalFile(QStringLiteral("/srv/c")) });
    ASSERT_TRUE(runUntil([&] { return opened.size() == 2; }));
    // Three items but two folders: a and b/ share Desktop, and the trailing slash of b/ must not
    // make b its own holding folder.
    EXPECT_EQ(opened,
        (QList<QUrl> {
            QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/")), QUrl::fromLocalFile(QStringLiteral("/srv/")) }));
}

} // namespace

#include "FileManagerRevealTest.moc"

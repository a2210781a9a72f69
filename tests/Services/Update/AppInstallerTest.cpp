#include "Services/Update/AppInstaller.h"

#include "Services/Update/CodeSignature.h"
#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"
#include "Update/BundleInfo.h"
#include "UpdateFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using AppInstaller::Failure;
using Raw = UpdateFixture::RawEntry;

class AppInstallerTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        target = path(QStringLiteral("Applications/Brimcove.app"));
        UpdateFixture::makeBundle(target, QStringLiteral("1.0"), BundleInfo::brimcoveIdentifier(), "old\n");
        environment = { key.publicKeys, [](const QString&) { return true; }, {} };
    }

    std::expected<QString, AppInstaller::Error> install(const QString& zip, const QString& version = "2.0")
    {
        return AppInstaller::install(zip, version, target, environment);
    }
    QString archive(const QString& version, const UpdateFixture::KeyPair& signer, const QString& identifier)
    {
        const QString folder = path(QStringLiteral("release-") + QString::number(++m_archives));
        const QString zip = folder + QStringLiteral(".zip");
        UpdateFixture::makeSignedArchive(folder, zip, version, signer, identifier, "new\n");
        return zip;
    }
    QString archive(const QString& version = "2.0") { return archive(version, key, BundleInfo::brimcoveIdentifier()); }
    QString raw(const std::vector<Raw>& entries)
    {
        const QString zip = path(QStringLiteral("raw-") + QString::number(++m_archives) + QStringLiteral(".zip"));
        UpdateFixture::writeRawZip(zip, entries);
        return zip;
    }
    // What lies beside the running bundle, its staging folder included.
    QStringList leftovers() const
    {
        return QDir(path(QStringLiteral("Applications")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QByteArray program() const
    {
        QFile file(AppInstaller::executableOf(target));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const UpdateFixture::KeyPair& key = UpdateFixture::sharedKey();
    QString target;
    AppInstaller::Environment environment;

private:
    int m_archives = 0;
};

TEST_F(AppInstallerTest, ReplacesTheBundleUnderTheSamePath)
{
    const auto installed = install(archive());
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(*installed, target);
    EXPECT_EQ(program(), "new\n");
    EXPECT_EQ(BundleInfo::read(target)->shortVersion, "2.0");
    EXPECT_TRUE(CodeSignature::verify(target, key.publicKeys).has_value());
    EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" });
}

TEST_F(AppInstallerTest, HostileArchivesFailToUnpackAndWriteNothingOutside)
{
    const QByteArray outside = QFile::encodeName(path(QStringLiteral("outside")));
    struct Case {
        const char* what;
        std::vector<Raw> entries;
    };
    const Case cases[] = {
        { "a climbing path", { { "Brimcove.app/../../outside", Raw::Type::file, "x" } } },
        { "an absolute path", { { outside + "/abs", Raw::Type::file, "x" } } },
        { "a write through a link",
            { { "Brimcove.app/", Raw::Type::directory, {} }, { "Brimcove.app/up", Raw::Type::link, "." },
                { "Brimcove.app/up/through", Raw::Type::file, "x" } } },
        { "an escaping link", { { "Brimcove.app/out", Raw::Type::link, outside.constData() } } },
        { "a climbing link", { { "Brimcove.app/out", Raw::Type::link, "../../outside" } } },
        { "a duplicate entry",
            { { "Brimcove.app/a", Raw::Type::file, "x" }, { "Brimcove.app/a", Raw::Type::file, "y" } } },
        // Each step of the target looks as if it stayed inside; "l1" leads to its own folder.
        { "a link through a link out of the archive",
            { { "Brimcove.app/", Raw::Type::directory, {} }, { "Brimcove.app/l1", Raw::Type::link, "." },
                { "Brimcove.app/l2", Raw::Type::link, "l1/../.." } } },
        { "an entry 3,000 folders deep",
            { { "Brimcove.app/" + QByteArray("d/").repeated(3000) + "f", Raw::Type::file, "x" } } },
        { "an entry 65 folders deep",
            { { "Brimcove.app/" + QByteArray("d/").repeated(64) + "f", Raw::Type::file, "x" } } },
    };
    for (const Case& c : cases) {
        const auto result = install(raw(c.entries));
        ASSERT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(result.error(), AppInstaller::Error(Failure::unpack)) << c.what;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("outside")))) << c.what;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("outside/abs")))) << c.what;
        EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" }) << c.what;
        EXPECT_EQ(program(), "old\n") << c.what;
    }
    EXPECT_EQ(install(path(QStringLiteral("missing.zip"))).error(), AppInstaller::Error(Failure::unpack));
}

TEST_F(AppInstallerTest, CapsEntriesAndBytes)
{
    std::vector<Raw> many;
    for (int i = 0; i < 11; ++i)
        many.push_back({ "Brimcove.app/f" + QByteArray::number(i), Raw::Type::file, "x" });
    environment.limits = { 10, 1000 };
    EXPECT_EQ(install(raw(many)).error(), AppInstaller::Error(Failure::unpack));
    // One entry, but the folders made on its way count too.
    EXPECT_EQ(install(raw({ { "Brimcove.app/" + QByteArray("d/").repeated(10) + "f", Raw::Type::file, "x" } })).error(),
        AppInstaller::Error(Failure::unpack));
    EXPECT_EQ(install(raw({ { "Brimcove.app/big", Raw::Type::file, QByteArray(1001, 'x') } })).error(),
        AppInstaller::Error(Failure::unpack));
    EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" });
}

TEST_F(AppInstallerTest, UnpackedFilesLoseSpecialAndWritableBits)
{
    // The hand-made entry carries 06777; with no Info.json the install stops at the identity
    // check, so look at the unpacked file through a folder the test keeps.
    const QString zip = raw({ { "Brimcove.app/f", Raw::Type::file, "x" } });
    const QString folder = path(QStringLiteral("unpacked"));
    QDir().mkpath(folder);
    ASSERT_TRUE(ZipArchive::unpack(zip, folder).has_value());
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/Brimcove.app/f")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

TEST_F(AppInstallerTest, IdentityAndSignatureFailures)
{
    const auto other = UpdateFixture::makeKey();
    struct Case {
        const char* what;
        QString zip;
        QString version;
        Failure failure;
    };
    const Case cases[] = {
        { "another version", archive("2.1"), "2.0", Failure::notBrimcove },
        { "another identifier", archive("2.0", key, "org.example.other"), "2.0", Failure::notBrimcove },
        { "no bundle", raw({ { "Other.app/Contents/Info.json", Raw::Type::file, "{}" } }), "2.0",
            Failure::notBrimcove },
        { "a link for a bundle",
            raw({ { "Real/", Raw::Type::directory, {} }, { "Brimcove.app", Raw::Type::link, "Real" } }), "2.0",
            Failure::notBrimcove },
        { "another key", archive("2.0", other, BundleInfo::brimcoveIdentifier()), "2.0", Failure::signature },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(install(c.zip, c.version).error(), AppInstaller::Error(c.failure)) << c.what;
        EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" }) << c.what;
        EXPECT_EQ(program(), "old\n") << c.what;
    }
    environment.keys = {};
    EXPECT_EQ(install(archive()).error(), AppInstaller::Error(Failure::signature));
}

TEST_F(AppInstallerTest, AStagedCopyThatFailsItsSecondCheckIsRemoved)
{
    QStringList checked;
    environment.verify = [&checked](const QString& bundle, const SigningKeys& keys) {
        checked.append(bundle);
        if (checked.size() == 2)
            return std::expected<void, QString>(std::unexpected(QStringLiteral("changed on the way")));
        return CodeSignature::verify(bundle, keys);
    };
    EXPECT_EQ(install(archive()).error(), AppInstaller::Error(Failure::signature));
    ASSERT_EQ(checked.size(), 2);
    EXPECT_TRUE(checked[1].startsWith(AppInstaller::stagingFolder(target) + "/.Brimcove-2.0-"))
        << checked[1].toStdString();
    EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" });
    EXPECT_EQ(program(), "old\n");
}

TEST_F(AppInstallerTest, RefusesWhatCannotBeReplacedBeforeCreatingAnything)
{
    const QString zip = archive();
    environment.isWritable = [this](const QString& folder) { return folder != path(QStringLiteral("Applications")); };
    EXPECT_EQ(install(zip).error(), AppInstaller::Error(Failure::notWritable));
    environment.isWritable = [this](const QString& folder) { return folder != target; };
    EXPECT_EQ(install(zip).error(), AppInstaller::Error(Failure::notWritable));
    environment.isWritable = [](const QString&) { return true; };
    for (const QString& elsewhere : { path("build/brimcove"), path("AppTranslocation/x/Brimcove.app") }) {
        TreeBuilder(root()).folder(elsewhere.mid(root().size() + 1));
        EXPECT_EQ(AppInstaller::install(zip, "2.0", elsewhere, environment).error(),
            AppInstaller::Error(Failure::notWritable));
    }
    EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" });
    EXPECT_EQ(AppInstaller::describe(Failure::notWritable, "updates.example"),
        "this copy of Brimcove cannot be replaced; install the new version from updates.example");
}

TEST_F(AppInstallerTest, AtEveryStepOfTheSwapABundleStandsAtItsPathOrWaitsAsideToBePutBack)
{
    const QString staging = AppInstaller::stagingFolder(target);
    const auto previousAside
        = [&] { return !QDir(staging).entryList({ ".Brimcove-previous-*" }, QDir::Dirs | QDir::Hidden).isEmpty(); };
    const struct {
        const char* what;
        std::function<int(unsigned flags)> refusal; // the error a flag meets, or 0
        bool exchanges;
    } fileSystems[] = {
        { "one that exchanges", [](unsigned) { return 0; }, true },
        { "one that cannot exchange", [](unsigned flags) { return flags & RENAME_EXCHANGE ? EINVAL : 0; }, false },
        { "one that takes no flag, as NFS", [](unsigned flags) { return flags != 0 ? EINVAL : 0; }, false },
    };
    for (const auto& fs : fileSystems) {
        QDir(target).removeRecursively();
        UpdateFixture::makeBundle(target, "1.0", BundleInfo::brimcoveIdentifier(), "old\n");
        const QString zip = archive();
        int renames = 0;
        const auto check = [&](const char* when) {
            const bool standing = QFileInfo(target).isDir();
            EXPECT_TRUE(standing || (!fs.exchanges && previousAside())) << fs.what << ", " << when << " rename";
        };
        environment.rename = [&](const QByteArray& from, const QByteArray& to, unsigned flags) {
            check("before a");
            if (const int refused = fs.refusal(flags))
                return refused;
            ++renames;
            const int result = AppInstaller::Environment::systemRename(from, to, flags);
            check("after a");
            return result;
        };
        ASSERT_TRUE(install(zip).has_value()) << fs.what;
        EXPECT_EQ(renames, fs.exchanges ? 1 : 2) << fs.what;
        EXPECT_EQ(program(), "new\n") << fs.what;
        EXPECT_EQ(leftovers(), QStringList { "Brimcove.app" }) << fs.what;
    }
}

TEST_F(AppInstallerTest, TheNextStartRemovesEverythingStagedAndNothingElse)
{
    const QString staging = AppInstaller::stagingFolder(target);
    // What updates cut short at their different steps leave.
    UpdateFixture::makeBundle(staging + "/.Brimcove-2.0-11223344.app", "2.0");
    UpdateFixture::makeBundle(staging + "/.Brimcove-previous-0A1B2C3D.app", "1.0");
    TreeBuilder(staging).file("download-Ab12Cd.zip", "zip").file("brimcove-update-X/Brimcove.app/Contents/a", "a");
    // Deeper than any path the system can name.
    {
        int folder = ::open(QFile::encodeName(staging).constData(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < 3000 && folder >= 0; ++i) {
            ::mkdirat(folder, "deep", 0700);
            const int next = ::openat(folder, "deep", O_RDONLY | O_DIRECTORY);
            ::close(folder);
            folder = next;
        }
        ASSERT_GE(folder, 0);
        ::close(::openat(folder, "last", O_WRONLY | O_CREAT, 0600));
        ::close(folder);
    }
    TreeBuilder(path("Applications")).file("Other.app/Contents/Info.json", "{}").file(".Brimcove-1.0-99.app/x", "");

    AppInstaller::recover(target);
    EXPECT_EQ(program(), "old\n");
    EXPECT_EQ(leftovers(), (QStringList { ".Brimcove-1.0-99.app", "Brimcove.app", "Other.app" }));

    // What stands at the staging name but is not a folder of ours stays, and so does where it leads.
    TreeBuilder(path("elsewhere")).file("keep", "k");
    ASSERT_TRUE(QFile::link(path("elsewhere"), staging));
    AppInstaller::recover(target);
    EXPECT_TRUE(QFileInfo(staging).isSymLink());
    EXPECT_TRUE(QFile::exists(path("elsewhere/keep")));
}

TEST(AppInstallerPhrases, EveryFailureHasItsPhrase)
{
    EXPECT_EQ(AppInstaller::describe(Failure::checksum, "h"), "the download did not match its checksum");
    EXPECT_EQ(AppInstaller::describe(Failure::unpack, "h"), "the download could not be unpacked");
    EXPECT_EQ(AppInstaller::describe(Failure::notBrimcove, "h"), "the download is not a genuine Brimcove");
    EXPECT_EQ(AppInstaller::describe(Failure::signature, "h"), "the download is not a genuine Brimcove");
    EXPECT_EQ(AppInstaller::describe(Failure::copy, "h"), "it could not be copied into place");
    EXPECT_EQ(AppInstaller::describe(PlatformError { 5, "Disk on fire." }, "h"), "Disk on fire.");
}

} // namespace

#include "Services/Update/AppInstaller.h"
#include "Services/Update/CodeSignature.h"
#include "Services/Update/Sha256.h"
#include "Services/Update/ZipArchive.h"

#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"
#include "Update/BundleInfo.h"
#include "Update/UpdateManifest.h"
#include "UpdateFixture.h"

#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace
{

class ReleaseToolTest : public TempHome
{
protected:
    QString writeKey(const UpdateFixture::KeyPair& key) const
    {
        QFile pem(path("release.pem"));
        EXPECT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(key.privatePem);
        return pem.fileName();
    }
    int run(const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess tool;
        tool.start(QStringLiteral(BRIMCOVE_RELEASE), arguments);
        EXPECT_TRUE(tool.waitForFinished(30000));
        if (output)
            *output = tool.readAllStandardOutput();
        return tool.exitCode();
    }
};

TEST_F(ReleaseToolTest, SignsZipsAndWritesTheManifest)
{
    const auto key = UpdateFixture::makeKey();
    const QString keyFile = writeKey(key);
    const QString bundle = path("stage/Brimcove.app");
    UpdateFixture::makeBundle(bundle, "3.1");

    QByteArray publicKey;
    ASSERT_EQ(run({ "--key", keyFile, "--public-key" }, &publicKey), 0);
    EXPECT_EQ(SigningKeys::fromBase64(publicKey.trimmed()).publicKeys, key.publicKeys.publicKeys);

    ASSERT_EQ(run({ "--key", keyFile, "--bundle", bundle, "--url-base", "https://updates.example/downloads", "--out",
                  path("out"), "--notes", "Fixes." }),
        0);
    EXPECT_TRUE(CodeSignature::verify(bundle, key.publicKeys).has_value());
    QFile json(path("out/brimcove.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const auto manifest = UpdateManifest::decode(json.readAll());
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->version, "3.1");
    EXPECT_EQ(manifest->url, "https://updates.example/downloads/Brimcove-3.1.zip");
    EXPECT_EQ(manifest->sha256, Sha256::ofFile(QFile::encodeName(path("out/Brimcove-3.1.zip"))).value());
    EXPECT_EQ(manifest->notes, "Fixes.");
    EXPECT_TRUE(manifest->isAcceptable({ "updates.example", 443 }));

    EXPECT_NE(run({ "--key", path("missing.pem"), "--bundle", bundle, "--url-base", "https://x", "--out", "o" }), 0);
}

TEST_F(ReleaseToolTest, AReleaseMadeUnderAGroupWritableUmaskInstalls)
{
    const auto key = UpdateFixture::makeKey();
    const QString keyFile = writeKey(key);
    const QString bundle = path("stage/Brimcove.app");
    UpdateFixture::makeBundle(bundle, "3.1", BundleInfo::brimcoveIdentifier(), "#!/bin/sh\necho 3.1\n");
    for (const QString& at : { bundle, bundle + "/Contents", bundle + "/Contents/Linux" })
        ::chmod(QFile::encodeName(at).constData(), 0775);
    ::chmod(QFile::encodeName(bundle + "/Contents/Info.json").constData(), 0664);
    ::chmod(QFile::encodeName(bundle + "/Contents/Linux/brimcove").constData(), 0775);
    ASSERT_EQ(
        run({ "--key", keyFile, "--bundle", bundle, "--url-base", "https://updates.example/", "--out", path("out") }),
        0);

    const QString target = path("Applications/Brimcove.app");
    UpdateFixture::makeBundle(target, "3.0");
    const AppInstaller::Environment environment { key.publicKeys, [](const QString&) { return true; }, {} };
    EXPECT_EQ(AppInstaller::install(path("out/Brimcove-3.1.zip"), "3.1", target, environment), target);
    EXPECT_EQ(BundleInfo::read(target)->shortVersion, "3.1");
}

TEST_F(ReleaseToolTest, AReleaseThatWouldNotInstallIsRefusedWithoutAManifest)
{
    const auto key = UpdateFixture::makeKey();
    const QString keyFile = writeKey(key);
    const QString bundle = path("stage/Brimcove.app");
    UpdateFixture::makeBundle(bundle, "3.1");
    // Signs and packs, but an installed copy refuses a path this deep.
    TreeBuilder(bundle).file("Contents/Resources/" + QString("d/").repeated(ZipArchive::maxDepth) + "f", "x");
    EXPECT_NE(
        run({ "--key", keyFile, "--bundle", bundle, "--url-base", "https://updates.example/", "--out", path("out") }),
        0);
    EXPECT_FALSE(QFile::exists(path("out/brimcove.json")));
    EXPECT_FALSE(QFile::exists(path("out/Brimcove-3.1.zip")));
}

} // namespace

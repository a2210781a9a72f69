#include "Services/Update/CodeSignature.h"
#include "Services/Update/Sha256.h"

#include "Support/TempHome.h"
#include "Update/UpdateManifest.h"
#include "UpdateFixture.h"

#include <QFile>
#include <QProcess>

namespace
{

class ReleaseToolTest : public TempHome
{
protected:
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
    const QString keyFile = path("release.pem");
    QFile pem(keyFile);
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.write(key.privatePem);
    pem.close();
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

} // namespace

#include "Services/Update/CodeSignature.h"

#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"
#include "Update/BundleInfo.h"
#include "UpdateFixture.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

QByteArray at(const QString& bundle, const QString& relative)
{
    return QFile::encodeName(bundle + QLatin1Char('/') + relative);
}

class CodeSignatureTest : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        makeSigned(QStringLiteral("signed"));
    }
    // A freshly signed bundle in its own folder, which becomes `bundle`.
    void makeSigned(const QString& folder)
    {
        bundle = path(folder + QStringLiteral("/Brimcove.app"));
        UpdateFixture::makeBundle(bundle, QStringLiteral("1.2"));
        ASSERT_TRUE(CodeSignature::sign(bundle, key.privatePem).has_value());
    }

    const UpdateFixture::KeyPair& key = UpdateFixture::sharedKey();
    QString bundle;
};

TEST_F(CodeSignatureTest, ASignedBundleVerifiesWithItsKeyOnly)
{
    EXPECT_TRUE(CodeSignature::verify(bundle, key.publicKeys).has_value());

    const auto other = UpdateFixture::makeKey();
    EXPECT_FALSE(CodeSignature::verify(bundle, other.publicKeys).has_value());
    SigningKeys both = other.publicKeys;
    both.publicKeys.append(key.publicKeys.publicKeys);
    EXPECT_TRUE(CodeSignature::verify(bundle, both).has_value());
    EXPECT_FALSE(CodeSignature::verify(bundle, SigningKeys {}).has_value());
    EXPECT_FALSE(CodeSignature::verify(bundle, SigningKeys::fromBase64("not a key;AAAA")).has_value());
}

TEST_F(CodeSignatureTest, EveryTamperFails)
{
    struct Case {
        const char* what;
        std::function<void(const QString& bundle)> tamper;
    };
    const Case cases[] = {
        { "a changed byte", [](const QString& b) { TreeBuilder(b).file("Contents/Resources/icon.svg", "<svG/>"); } },
        { "an added file", [](const QString& b) { TreeBuilder(b).file("Contents/Linux/extra", ""); } },
        { "an added folder", [](const QString& b) { TreeBuilder(b).folder("Contents/Plugins"); } },
        { "an added hidden file", [](const QString& b) { TreeBuilder(b).file("Contents/Resources/.hidden", ""); } },
        { "a file in the signature folder",
            [](const QString& b) { TreeBuilder(b).file("Contents/_CodeSignature/extra", ""); } },
        { "a missing file", [](const QString& b) { QFile::remove(b + "/Contents/Resources/icon.svg"); } },
        { "a changed mode", [](const QString& b) { ::chmod(at(b, "Contents/Linux/brimcove").constData(), 0700); } },
        { "a setuid bit", [](const QString& b) { ::chmod(at(b, "Contents/Linux/brimcove").constData(), 04755); } },
        { "a retargeted link",
            [](const QString& b) {
                QFile::remove(b + "/Contents/Resources/current.svg");
                TreeBuilder(b).symlink("Contents/Resources/current.svg", "../Info.json");
            } },
        { "an escaping link", [](const QString& b) { TreeBuilder(b).symlink("Contents/out", "../../secret"); } },
        { "a fifo", [](const QString& b) { ::mkfifo(at(b, "Contents/pipe").constData(), 0644); } },
        { "a file replaced by a link to it",
            [](const QString& b) {
                QFile::rename(b + "/Contents/Resources/icon.svg", b + "/../icon.svg");
                TreeBuilder(b).symlink("Contents/Resources/icon.svg", "../../../icon.svg");
            } },
        { "a truncated signature",
            [](const QString& b) { ::truncate(at(b, "Contents/_CodeSignature/CodeSignature").constData(), 63); } },
    };
    for (const Case& c : cases) {
        makeSigned(QString::fromUtf8(c.what));
        c.tamper(bundle);
        EXPECT_FALSE(CodeSignature::verify(bundle, key.publicKeys).has_value()) << c.what;
    }
}

TEST_F(CodeSignatureTest, TheSignedIdentityMustBeBrimcovesAndMatchInfo)
{
    const QString other = path(QStringLiteral("Other.app"));
    UpdateFixture::makeBundle(other, QStringLiteral("1.2"), QStringLiteral("org.example.other"));
    ASSERT_TRUE(CodeSignature::sign(other, key.privatePem).has_value());
    EXPECT_FALSE(CodeSignature::verify(other, key.publicKeys).has_value());

    // Info.json rewritten to another version and the list re-signed by nobody: the signed
    // version no longer matches.
    TreeBuilder(bundle).file(
        "Contents/Info.json", BundleInfo { BundleInfo::brimcoveIdentifier(), QStringLiteral("9.9"), {} }.encode());
    const auto verified = CodeSignature::verify(bundle, key.publicKeys);
    ASSERT_FALSE(verified.has_value());
    EXPECT_TRUE(verified.error().contains("Info.json")) << verified.error().toStdString();
}

TEST_F(CodeSignatureTest, LinksAreJudgedByWhereTheyLeadNotByTheirText)
{
    // "l1" is its own folder, so "l1/../.." climbs out although its text seems to stay inside.
    TreeBuilder(bundle).symlink("Contents/l1", ".").symlink("Contents/l2", "l1/../..");
    const auto signedBundle = CodeSignature::sign(bundle, key.privatePem);
    ASSERT_FALSE(signedBundle.has_value());
    EXPECT_TRUE(signedBundle.error().contains("Contents/l2")) << signedBundle.error().toStdString();
}

TEST_F(CodeSignatureTest, SigningNeedsAnEd25519KeyAndAnInfoFile)
{
    EXPECT_FALSE(
        CodeSignature::sign(bundle, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n").has_value());
    const QString bare = path(QStringLiteral("Bare.app"));
    TreeBuilder(bare).file("Contents/Linux/brimcove", "");
    EXPECT_FALSE(CodeSignature::sign(bare, key.privatePem).has_value());
}

} // namespace

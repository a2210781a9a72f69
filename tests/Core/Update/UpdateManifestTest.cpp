/*
 * Checks the update manifest from its JSON form to the decision to use it, and the reading of app
 * bundles. Decoding settles only whether the keys are present and of the right type;
 * isAcceptable() then judges the values against the origin the manifest should come from, and
 * isNewer() orders two versions. The manifest tests start from one acceptable manifest and change
 * it, so each verdict comes from that change. The bundle tests read small trees built in a
 * temporary home, or take paths apart as text.
 */
#include "Update/UpdateManifest.h"
#include "Update/BundleInfo.h"

#include "Support/TempHome.h"
#include "Support/TreeBuilder.h"

#include <gtest/gtest.h>

namespace
{

// 443 is the default port of https, so a URL that names no port matches this origin.
const UpdateOrigin origin { QStringLiteral("updates.example"), 443 };
const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Passes isAcceptable() for the origin above as it stands. It is returned by value, so a test can
// alter its copy without affecting the others.
UpdateManifest acceptable()
{
    return { QStringLiteral("1.4.2"), QStringLiteral("https://updates.example/downloads/Brimcove-1.4.2.zip"), digest,
        std::nullopt, std::nullopt };
}

TEST(UpdateManifestTest, DecodesRequiredAndOptionalKeys)
{
    // An unknown key is ignored and a null "notes" counts as absent. The two-digit "sha256"
    // decodes too, because the length of the digest is checked only by isAcceptable().
    const auto bare = UpdateManifest::decode(R"({"version":"1.2","url":"https://a.example/x.zip","sha256":"ab",
                                               "extra":[1,2],"notes":null})");
    ASSERT_TRUE(bare.has_value()) << bare.error().toStdString();
    EXPECT_EQ(bare->version, "1.2");
    EXPECT_EQ(bare->url, "https://a.example/x.zip");
    EXPECT_EQ(bare->minimumSystemVersion, std::nullopt);
    EXPECT_EQ(bare->notes, std::nullopt);

    const auto full = UpdateManifest::decode(R"({"version":"2","url":"https://a.example/y","sha256":"cd",
                                               "minimumSystemVersion":"2.36","notes":"<b>Fixes</b>"})");
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->minimumSystemVersion, "2.36");
    EXPECT_EQ(full->notes, "<b>Fixes</b>");
}

TEST(UpdateManifestTest, RefusesMissingOrMistypedValues)
{
    // The first three each lack one required key. The others have a number for the version, an
    // empty URL, a URL with a space in its host, optional keys of the wrong type, an array at the
    // top and text that is no JSON. An optional key may thus be null or missing, but a wrong type
    // refuses the whole manifest.
    for (const char* json : {
             R"({"version":"1","url":"https://a.example/x"})",
             R"({"url":"https://a.example/x","sha256":"ab"})",
             R"({"version":"1","sha256":"ab"})",
             R"({"version":1,"url":"https://a.example/x","sha256":"ab"})",
             R"({"version":"1","url":"","sha256":"ab"})",
             R"({"version":"1","url":"https://a b/ x","sha256":"ab"})",
             R"({"version":"1","url":"https://a.example/x","sha256":"ab","notes":7})",
             R"({"version":"1","url":"https://a.example/x","sha256":"ab","minimumSystemVersion":[]})",
             R"(["version"])",
             "not json",
         })
        EXPECT_FALSE(UpdateManifest::decode(json).has_value()) << json;
}

TEST(UpdateManifestTest, EncodesOptionalsOnlyWhenPresentAndRoundTrips)
{
    auto manifest = acceptable();
    // Compares the exact bytes: no spaces, the keys in this order and no trace of the optional
    // ones. The first literal ends with the opening quote of the digest and the last one supplies
    // its closing quote and the brace.
    EXPECT_EQ(manifest.encode(),
        R"({"version":"1.4.2","url":"https://updates.example/downloads/Brimcove-1.4.2.zip","sha256":")"
            + digest.toUtf8() + R"("})");
    manifest.minimumSystemVersion = QStringLiteral("2.36");
    manifest.notes = QStringLiteral("Notes");
    EXPECT_EQ(UpdateManifest::decode(manifest.encode()).value(), manifest);
}

TEST(UpdateManifestTest, EqualityCoversEveryField)
{
    const auto manifest = acceptable();
    EXPECT_EQ(manifest, acceptable());
    auto other = manifest;
    // Empty notes are still notes, so they must differ from having none.
    other.notes = QStringLiteral("");
    EXPECT_NE(manifest, other);
    other = manifest;
    other.minimumSystemVersion = QStringLiteral("1");
    EXPECT_NE(manifest, other);
}

TEST(UpdateManifestTest, AcceptabilityTable)
{
    struct Case {
        const char* what;
        std::function<void(UpdateManifest&)> change;
        bool acceptable;
    };
    // The length limit falls between 20 and 21 characters: nine digits and nine stops make 18,
    // then "10" gives 20 and "100" gives 21. Digits are meant in the wide Unicode sense, so a
    // superscript two passes where a letter or hyphen does not. Hex digits may be in either case,
    // but scheme and host may not: QUrl lower-cases both when it parses, so that refusal has to
    // come from the text as written.
    const Case cases[] = {
        { "as published", [](UpdateManifest&) {}, true },
        { "20 characters", [](UpdateManifest& m) { m.version = QStringLiteral("1.2.3.4.5.6.7.8.9.10"); }, true },
        { "21 characters", [](UpdateManifest& m) { m.version = QStringLiteral("1.2.3.4.5.6.7.8.9.100"); }, false },
        { "empty version", [](UpdateManifest& m) { m.version.clear(); }, false },
        { "a letter", [](UpdateManifest& m) { m.version = QStringLiteral("1.2b"); }, false },
        { "a hyphen", [](UpdateManifest& m) { m.version = QStringLiteral("1.2-beta"); }, false },
        { "repeated stops", [](UpdateManifest& m) { m.version = QStringLiteral("1..2."); }, true },
        { "superscript digit", [](UpdateManifest& m) { m.version = QStringLiteral("1.\u00B2"); }, true },
        { "other script's digits", [](UpdateManifest& m) { m.version = QStringLiteral("\u0661.\u0662"); }, true },
        { "63 hex digits", [](UpdateManifest& m) { m.sha256.chop(1); }, false },
        { "65 hex digits", [](UpdateManifest& m) { m.sha256 += QLatin1Char('0'); }, false },
        { "non-hex digit", [](UpdateManifest& m) { m.sha256[5] = QLatin1Char('g'); }, false },
        { "upper-case hex", [](UpdateManifest& m) { m.sha256 = m.sha256.toUpper(); }, true },
        { "plain http", [](UpdateManifest& m) { m.url = QStringLiteral("http://updates.example/x.zip"); }, false },
        { "upper-case scheme", [](UpdateManifest& m) { m.url = QStringLiteral("HTTPS://updates.example/x.zip"); },
            false },
        { "another host", [](UpdateManifest& m) { m.url = QStringLiteral("https://elsewhere.example/x.zip"); }, false },
        { "host in another case", [](UpdateManifest& m) { m.url = QStringLiteral("https://Updates.example/x.zip"); },
            false },
        { "a longer host", [](UpdateManifest& m) { m.url = QStringLiteral("https://updates.example.evil/x"); }, false },
        { "user info", [](UpdateManifest& m) { m.url = QStringLiteral("https://me@updates.example/x.zip"); }, false },
        { "another port", [](UpdateManifest& m) { m.url = QStringLiteral("https://updates.example:8443/x"); }, false },
        { "no host", [](UpdateManifest& m) { m.url = QStringLiteral("https:///x.zip"); }, false },
        { "no path", [](UpdateManifest& m) { m.url = QStringLiteral("https://updates.example"); }, true },
    };
    for (const Case& c : cases) {
        // A fresh manifest for each case keeps one change from leaking into the next.
        auto manifest = acceptable();
        c.change(manifest);
        EXPECT_EQ(manifest.isAcceptable(origin), c.acceptable) << c.what;
    }
}

TEST(UpdateManifestTest, AcceptsTheOriginPortWhenNotTheDefault)
{
    // The port has to be equal, not merely present: 4433 in the URL fits neither an origin on 4434
    // nor one on the default port.
    auto manifest = acceptable();
    manifest.url = QStringLiteral("https://127.0.0.1:4433/a.zip");
    EXPECT_TRUE(manifest.isAcceptable({ QStringLiteral("127.0.0.1"), 4433 }));
    EXPECT_FALSE(manifest.isAcceptable({ QStringLiteral("127.0.0.1"), 4434 }));
    EXPECT_FALSE(manifest.isAcceptable({ QStringLiteral("127.0.0.1"), 443 }));
}

// Versions are compared part by part as numbers, so 1.10 is newer than 1.9 because 10 exceeds 9.
// Missing parts count as 0, which makes "1" and "1.0" equal: neither is newer than the other.
TEST(UpdateManifestTest, VersionOrderTable)
{
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Empty parts are dropped rather than read as 0, so "1..2" equals "1.2". A part that is no
    // number counts as 0, as "a", a superscript two and "+-1" do, and so does one too large for 64
    // bits: the twenty nines are not newer than "0". Signs are read, so "1" is newer than "1.-1"
    // because 0 exceeds -1. The pair ending in 807 and 806 shows that the largest signed 64-bit
    // value is still compared exactly.
    const Case cases[] = {
        { "1.10", "1.9", true },
        { "1.9", "1.10", false },
        { "1.0", "1", false },
        { "1", "1.0", false },
        { "1.0.1", "1", true },
        { "2.a", "2", false },
        { "1..2", "1.2", false },
        { "1.2", "1..2", false },
        { "1..3", "1.2", true },
        { "1.\u00B2", "1", false },
        { "1.-1", "1", false },
        { "1", "1.-1", true },
        { "+2", "1", true },
        { "1.+-1", "1", false },
        { "99999999999999999999", "0", false },
        { "9223372036854775807", "9223372036854775806", true },
        { "", "", false },
        { "0.0.1", "", true },
        { "2", "10", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateManifest::isNewer(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.newer)
            << c.a << " vs " << c.b;
}

// Adds nothing to TempHome but a suite name of its own. GoogleTest does not allow TEST and TEST_F
// in one suite, so the test below that needs no home uses another name.
class BundleInfoTest : public TempHome
{
};

TEST_F(BundleInfoTest, ReadsTextsAndTreatsOtherKindsAsNone)
{
    // The version is a number here, not a text: it reads as none, while the identifier beside it
    // is still returned.
    TreeBuilder(root()).file("A.app/Contents/Info.json",
        R"({"CFBundleIdentifier":"global.vantro.brimcove","CFBundleShortVersionString":3})");
    const auto info = BundleInfo::read(path("A.app"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->identifier, "global.vantro.brimcove");
    EXPECT_EQ(info->shortVersion, std::nullopt);
    EXPECT_FALSE(BundleInfo::read(path("missing.app")).has_value());

    // The link leads to a real JSON file in the same folder and the read still gives nothing, so
    // Info.json has to be a file itself.
    TreeBuilder(root()).file("B.app/Contents/Real.json", "{}").symlink("B.app/Contents/Info.json", "Real.json");
    EXPECT_FALSE(BundleInfo::read(path("B.app")).has_value());
}

TEST(BundleOfTest, FindsTheBundleAroundAnExecutable)
{
    // The paths are made up, so the answer rests on their text. The second has no Contents folder
    // above the executable; the third has one, but the folder around it does not end in ".app".
    EXPECT_EQ(BundleInfo::bundleOf(QStringLiteral("/h/Applications/Brimcove.app/Contents/Linux/brimcove")),
        "/h/Applications/Brimcove.app");
    EXPECT_EQ(BundleInfo::bundleOf(QStringLiteral("/h/build/brimcove")), std::nullopt);
    EXPECT_EQ(BundleInfo::bundleOf(QStringLiteral("/h/Brimcove/Contents/Linux/brimcove")), std::nullopt);
}

} // namespace

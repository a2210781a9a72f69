// Signs a Brimcove.app bundle, zips it and writes the update manifest that offers it.
#include "Services/Update/CodeSignature.h"
#include "Services/Update/Sha256.h"
#include "Services/Update/ZipArchive.h"
#include "Update/BundleInfo.h"
#include "Update/UpdateManifest.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <expected>

namespace
{

// Returns the exit code, so that main can report and leave in one statement. Messages go to
// stderr, which keeps stdout for the results.
int fail(const QString& message)
{
    std::fprintf(stderr, "brimcove-release: %s\n", qPrintable(message));
    return 1;
}

// Only a file that cannot be opened gives no value; an empty file gives an empty array, and
// judging the content is left to CodeSignature.
std::optional<QByteArray> readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Unpacks the archive as an installed copy does and verifies what comes out with the key's
// public half, so that no release is published that copies in the field would refuse.
std::expected<void, QString> checkAsInstalled(const QString& zip, const QByteArray& pem)
{
    // The folder and what was unpacked into it are removed on every return, which also clears a
    // half-finished unpacking.
    QTemporaryDir folder;
    const auto publicKey = CodeSignature::publicKeyOf(pem);
    if (!folder.isValid() || !publicKey)
        return std::unexpected(QStringLiteral("the archive could not be checked"));
    if (const auto unpacked = ZipArchive::unpack(zip, folder.path()); !unpacked)
        return std::unexpected(QStringLiteral("the archive would not unpack as an update: ") + unpacked.error());
    // The set holds this one key, so a bundle signed with another key does not pass.
    SigningKeys keys;
    keys.publicKeys.append(*publicKey);
    if (const auto verified = CodeSignature::verify(folder.path() + QStringLiteral("/Brimcove.app"), keys); !verified)
        return std::unexpected(QStringLiteral("the unpacked archive would not verify: ") + verified.error());
    return {};
}

} // namespace

// Works in a fixed order: read the key, check the bundle, sign it, pack it, test the archive, hash
// it and write the manifest. Each step relies on the one before, and the first failure ends the
// run with exit code 1. The manifest comes last, so a run that fails earlier leaves an existing
// one untouched.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brimcove-release"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Signs BUNDLE with the Ed25519 private key in KEY (PEM), zips it into OUT as Brimcove-<version>.zip and "
        "writes OUT/brimcove.json offering it at URL-BASE. With --public-key only, prints the key's public half "
        "in the form the build option BRIMCOVE_UPDATE_PUBLIC_KEYS takes."));
    parser.addHelpOption();
    const QCommandLineOption key(
        QStringLiteral("key"), QStringLiteral("The private signing key."), QStringLiteral("KEY"));
    const QCommandLineOption bundle(
        QStringLiteral("bundle"), QStringLiteral("The Brimcove.app to release."), QStringLiteral("BUNDLE"));
    const QCommandLineOption urlBase(QStringLiteral("url-base"),
        QStringLiteral("Where the archive will be served, e.g. https://host/downloads/."), QStringLiteral("URL-BASE"));
    const QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("The folder for the archive and the manifest."), QStringLiteral("OUT"));
    const QCommandLineOption notes(QStringLiteral("notes"), QStringLiteral("Release notes."), QStringLiteral("TEXT"));
    const QCommandLineOption minimum(QStringLiteral("minimum-system-version"),
        QStringLiteral("The oldest C library version the release runs on."), QStringLiteral("VERSION"));
    const QCommandLineOption publicKey(QStringLiteral("public-key"), QStringLiteral("Print the public key of KEY."));
    parser.addOptions({ key, bundle, urlBase, out, notes, minimum, publicKey });
    parser.process(application);

    if (!parser.isSet(key))
        return fail(QStringLiteral("--key is required"));
    const auto pem = readKey(parser.value(key));
    if (!pem)
        return fail(QStringLiteral("the key file could not be read"));
    // Handled before the release options are required, so that --key and --public-key are enough
    // by themselves.
    if (parser.isSet(publicKey)) {
        const auto raw = CodeSignature::publicKeyOf(*pem);
        if (!raw)
            return fail(raw.error());
        std::printf("%s\n", raw->toBase64().constData());
        return 0;
    }
    if (!parser.isSet(bundle) || !parser.isSet(urlBase) || !parser.isSet(out))
        return fail(QStringLiteral("--bundle, --url-base and --out are required"));

    const QString app = QFileInfo(parser.value(bundle)).absoluteFilePath();
    // The archive stores the folder under its own name, and checkAsInstalled() looks for exactly
    // this name after unpacking.
    if (QFileInfo(app).fileName() != QStringLiteral("Brimcove.app"))
        return fail(QStringLiteral("the bundle must be named Brimcove.app"));
    const auto info = BundleInfo::read(app);
    // The version must be present because it names the archive and goes into the manifest; it is
    // dereferenced below without another test.
    if (!info || info->identifier != BundleInfo::brimcoveIdentifier() || !info->shortVersion)
        return fail(QStringLiteral("the bundle's Info.json does not name Brimcove and its version"));
    // Signing changes the bundle in place and has to precede packing, since the archive takes the
    // files as they are on disk.
    if (const auto signedBundle = CodeSignature::sign(app, *pem); !signedBundle)
        return fail(signedBundle.error());

    const QString folder = parser.value(out);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the output folder could not be created"));
    const QString name = QStringLiteral("Brimcove-") + *info->shortVersion + QStringLiteral(".zip");
    const QString zip = folder + QLatin1Char('/') + name;
    // Clears an archive left by an earlier run for the same version. The result is ignored because
    // usually there is none.
    QFile::remove(zip);
    if (const auto packed = ZipArchive::pack(app, zip); !packed)
        return fail(packed.error());
    if (const auto installable = checkAsInstalled(zip, *pem); !installable) {
        // An archive that failed the check is deleted, so it cannot be uploaded by mistake.
        QFile::remove(zip);
        return fail(installable.error());
    }
    // Hashes the finished file on disk, so the manifest's digest belongs to the very archive that
    // was checked.
    const auto digest = Sha256::ofFile(QFile::encodeName(zip));
    if (!digest)
        return fail(QStringLiteral("the archive could not be read back"));

    QString base = parser.value(urlBase);
    // Without the slash the last folder and the file name would run together: a base ending in
    // "downloads" and version 1.2 would give "downloadsBrimcove-1.2.zip".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The two optional fields start out empty and are filled only when their options were given.
    UpdateManifest manifest { *info->shortVersion, base + name, QString::fromLatin1(*digest), std::nullopt,
        std::nullopt };
    if (parser.isSet(minimum))
        manifest.minimumSystemVersion = parser.value(minimum);
    if (parser.isSet(notes))
        manifest.notes = parser.value(notes);
    // This is only a warning, and the manifest is still written: the test uses the update server
    // built into this tool, while the release may be meant for copies built with another.
    if (!manifest.isAcceptable())
        std::fprintf(stderr, "brimcove-release: warning: this build's update server (%s) would not accept %s\n",
            qPrintable(UpdateOrigin::builtIn().authority()), qPrintable(manifest.url));
    QFile file(folder + QStringLiteral("/brimcove.json"));
    // Truncating replaces a longer manifest from an earlier release completely, with none of its
    // old text left at the end.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(manifest.encode() + '\n') < 0)
        return fail(QStringLiteral("the manifest could not be written"));
    // Prints the two paths, archive first, one to a line, so that a script can pick them up.
    std::printf("%s\n%s\n", qPrintable(zip), qPrintable(file.fileName()));
    return 0;
}

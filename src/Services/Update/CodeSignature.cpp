/*
 * Signs a bundle by writing a list of its contents and an Ed25519 signature over that list, and
 * verifies one by rebuilding the list and comparing bytes. Both directions go through resources(),
 * so a change to its output makes bundles signed earlier fail. sign() checks the key and
 * Info.json, clears the old signature files, walks the tree and then writes the new pair. verify()
 * checks the signature over the stored bytes before it parses them, and compares the tree last.
 * Failures come back as sentences.
 */
#include "Services/Update/CodeSignature.h"

#include "Base/BoundedRead.h"
#include "Services/Update/BundleTree.h"
#include "Update/BundleInfo.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace
{

using Json = nlohmann::ordered_json;
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

const QByteArray signatureFolder = QByteArrayLiteral("Contents/_CodeSignature");
// Built from signatureFolder during static initialisation, which runs from top to bottom within a
// source file, so signatureFolder must stay above.
const QByteArray resourcesPath = signatureFolder + "/CodeResources";
const QByteArray signaturePath = signatureFolder + "/CodeSignature";
constexpr qint64 resourcesLimit = 4 * 1024 * 1024;

// The list cannot hold its own hash, nor that of the signature made from it, so these two files
// are left out. The match is on the exact path: another file in the same folder is still listed,
// and so is the folder itself.
bool isSignatureEntry(const QByteArray& path)
{
    return path == resourcesPath || path == signaturePath;
}

// These words are part of the signed bytes; changing one changes the list of a bundle that is
// otherwise the same.
const char* typeName(BundleTree::Entry::Type type)
{
    switch (type) {
    case BundleTree::Entry::Type::directory:
        return "directory";
    case BundleTree::Entry::Type::file:
        return "file";
    case BundleTree::Entry::Type::link:
        return "link";
    }
    return "";
}

// Gives a null Key both for text that does not parse and for a key of another type, so callers
// need a single test.
Key privateKey(const QByteArray& pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (key && EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        key.reset();
    return key;
}

bool verifiedBy(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                reinterpret_cast<const unsigned char*>(publicKey.constData()), size_t(publicKey.size())),
        EVP_PKEY_free);
    // Ed25519 does its own hashing, so the digest argument stays null and the whole message goes
    // in with one call.
    Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only exactly 1 is a valid signature; negative values are errors, not successes.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
               size_t(message.size()))
        == 1;
}

std::expected<QByteArray, QString> readSignatureFile(const QString& bundle, const QByteArray& relative, qint64 limit)
{
    auto contents = BoundedRead::read(QFile::encodeName(bundle) + '/' + relative, limit);
    if (!contents)
        return std::unexpected(
            QStringLiteral("The bundle's signature could not be read: %1").arg(contents.error().text));
    return *contents;
}

} // namespace

std::expected<QByteArray, QString> CodeSignature::resources(
    const QString& bundle, const QString& identifier, const QString& version)
{
    const auto entries = BundleTree::walk(bundle, isSignatureEntry, true);
    if (!entries)
        return std::unexpected(entries.error());
    Json list = Json::array();
    for (const BundleTree::Entry& entry : *entries) {
        // An ordered_json keeps keys as they were inserted, so the order of these assignments is
        // part of the signed format.
        Json item = { { "path", entry.path.toStdString() }, { "type", typeName(entry.type) } };
        if (entry.type == BundleTree::Entry::Type::link) {
            item["target"] = entry.target.toStdString();
        } else {
            // The bits unpacking reproduces, so that a bundle made under any umask installs.
            item["mode"] = BundleTree::unpackedMode(entry.type, entry.mode);
            if (entry.type == BundleTree::Entry::Type::file) {
                item["size"] = entry.size;
                item["sha256"] = entry.sha256.toStdString();
            }
        }
        list.push_back(std::move(item));
    }
    const Json document = { { "identifier", identifier.toStdString() }, { "version", version.toStdString() },
        { "entries", std::move(list) } };
    // Compact, with non-ASCII characters escaped. The closing newline is signed as well.
    return QByteArray::fromStdString(document.dump(-1, ' ', true)) + '\n';
}

// The key and Info.json are checked before anything is removed, so a failure there leaves an
// earlier signature in place.
std::expected<void, QString> CodeSignature::sign(const QString& bundle, const QByteArray& privateKeyPem)
{
    const Key key = privateKey(privateKeyPem);
    if (!key)
        return std::unexpected(QStringLiteral("The signing key is not an Ed25519 private key."));
    const auto info = BundleInfo::read(bundle);
    if (!info || !info->identifier || !info->shortVersion)
        return std::unexpected(QStringLiteral("The bundle has no Info.json with an identifier and a version."));
    const QString folder = bundle + QLatin1Char('/') + QString::fromUtf8(signatureFolder);
    // The results are ignored because either file may be missing; one that could not be removed
    // makes the NewOnly open below fail.
    QFile::remove(bundle + QLatin1Char('/') + QString::fromUtf8(resourcesPath));
    QFile::remove(bundle + QLatin1Char('/') + QString::fromUtf8(signaturePath));
    // Must come before the list is made: the folder is itself a listed entry, and verify() will
    // meet it in the tree.
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("“%1” could not be created.").arg(folder));
    const auto list = resources(bundle, *info->identifier, *info->shortVersion);
    if (!list)
        return std::unexpected(list.error());

    Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Goes in as the room in the buffer and comes back as the bytes written.
    size_t length = 64;
    QByteArray signature(int(length), '\0');
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<const unsigned char*>(list->constData()), size_t(list->size()))
            != 1
        || length != 64)
        return std::unexpected(QStringLiteral("The bundle could not be signed."));
    // The list goes first, so a failure in between leaves a bundle without its signature, which
    // verify() refuses.
    for (const auto& [relative, contents] :
        { std::pair { resourcesPath, *list }, std::pair { signaturePath, signature } }) {
        QFile file(bundle + QLatin1Char('/') + QString::fromUtf8(relative));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(contents) != contents.size())
            return std::unexpected(QStringLiteral("“%1” could not be written.").arg(file.fileName()));
        file.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return {};
}

std::expected<void, QString> CodeSignature::verify(const QString& bundle, const SigningKeys& keys)
{
    if (keys.publicKeys.isEmpty())
        return std::unexpected(QStringLiteral("This build has no key to check signatures with."));
    const auto signedList = readSignatureFile(bundle, resourcesPath, resourcesLimit);
    if (!signedList)
        return std::unexpected(signedList.error());
    // An Ed25519 signature has 64 bytes, so nothing longer needs to be read.
    const auto signature = readSignatureFile(bundle, signaturePath, 64);
    if (!signature)
        return std::unexpected(signature.error());
    // One matching key is enough, so releases signed with different keys can be accepted side by
    // side.
    const bool valid = std::any_of(keys.publicKeys.begin(), keys.publicKeys.end(),
        [&](const QByteArray& key) { return verifiedBy(key, *signedList, *signature); });
    if (!valid)
        return std::unexpected(QStringLiteral("The bundle's signature is not valid for any known key."));

    // With exceptions turned off, text that does not parse gives a discarded value, which
    // is_object() answers false for. The contains() tests must come first, since operator[] on a
    // const object requires the key to exist.
    const Json header = Json::parse(signedList->toStdString(), nullptr, false);
    if (!header.is_object() || !header.contains("identifier") || !header["identifier"].is_string()
        || !header.contains("version") || !header["version"].is_string())
        return std::unexpected(QStringLiteral("The bundle's signed list has no identifier or version."));
    const QString identifier = QString::fromStdString(header["identifier"].get<std::string>());
    const QString version = QString::fromStdString(header["version"].get<std::string>());
    // A valid signature alone is not enough: a bundle signed with the same key under another
    // identifier stops here.
    if (identifier != BundleInfo::brimcoveIdentifier())
        return std::unexpected(QStringLiteral("The bundle is signed for another identifier."));
    const auto info = BundleInfo::read(bundle);
    // Both fields are optional; an empty one compares unequal to the signed text, so a missing
    // field fails too.
    if (!info || info->identifier != identifier || info->shortVersion != version)
        return std::unexpected(QStringLiteral("The bundle's Info.json differs from what was signed."));

    const auto present = resources(bundle, identifier, version);
    if (!present)
        return std::unexpected(present.error());
    // Compares bytes, not parsed JSON, so a signed list with the same entries but different
    // spacing or order is refused too.
    if (*present != *signedList)
        return std::unexpected(QStringLiteral("The bundle's contents differ from what was signed."));
    return {};
}

std::expected<QByteArray, QString> CodeSignature::publicKeyOf(const QByteArray& privateKeyPem)
{
    const Key key = privateKey(privateKeyPem);
    QByteArray raw(32, '\0');
    size_t length = 32;
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1
        || length != 32)
        return std::unexpected(QStringLiteral("The signing key is not an Ed25519 private key."));
    return raw;
}

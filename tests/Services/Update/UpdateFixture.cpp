#include "UpdateFixture.h"

#include "Services/Update/CodeSignature.h"
#include "Services/Update/ZipArchive.h"
#include "Support/TreeBuilder.h"
#include "Update/BundleInfo.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

UpdateFixture::KeyPair UpdateFixture::makeKey()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    KeyPair pair { QByteArray(data, int(size)), {} };
    BIO_free(bio);
    EVP_PKEY_free(key);
    pair.publicKeys.publicKeys.append(CodeSignature::publicKeyOf(pair.privatePem).value());
    return pair;
}

const UpdateFixture::KeyPair& UpdateFixture::sharedKey()
{
    static const KeyPair key = makeKey();
    return key;
}

void UpdateFixture::makeBundle(
    const QString& path, const QString& version, const QString& identifier, const QByteArray& program)
{
    const BundleInfo info { identifier, version, QStringLiteral("7") };
    TreeBuilder(path)
        .file(QStringLiteral("Contents/Info.json"), info.encode())
        .file(QStringLiteral("Contents/Linux/brimcove"), program)
        .file(QStringLiteral("Contents/Resources/icon.svg"), "<svg/>")
        .symlink(QStringLiteral("Contents/Resources/current.svg"), QStringLiteral("icon.svg"));
    ::chmod(QFile::encodeName(path + QStringLiteral("/Contents/Linux/brimcove")).constData(), 0755);
}

void UpdateFixture::makeSignedArchive(const QString& folder, const QString& zip, const QString& version,
    const KeyPair& key, const QString& identifier, const QByteArray& program)
{
    const QString bundle = folder + QStringLiteral("/Brimcove.app");
    makeBundle(bundle, version, identifier, program);
    ASSERT_TRUE(CodeSignature::sign(bundle, key.privatePem).has_value());
    ASSERT_TRUE(ZipArchive::pack(bundle, zip).has_value());
}

void UpdateFixture::writeRawZip(const QString& zip, const std::vector<RawEntry>& entries)
{
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    ASSERT_EQ(archive_write_open_filename(writer, QFile::encodeName(zip).constData()), ARCHIVE_OK);
    for (const RawEntry& raw : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, raw.path.constData());
        switch (raw.type) {
        case RawEntry::Type::directory:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case RawEntry::Type::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 06777);
            archive_entry_set_size(entry, raw.data.size());
            break;
        case RawEntry::Type::link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, raw.data.constData());
            break;
        }
        archive_write_header(writer, entry);
        if (raw.type == RawEntry::Type::file && !raw.data.isEmpty())
            archive_write_data(writer, raw.data.constData(), size_t(raw.data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

#pragma once

#include "Services/Update/SigningKeys.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Throwaway signing keys and small bundles and archives for the update tests. Keys are made
// afresh in every run; none is ever stored.
namespace UpdateFixture
{

struct KeyPair {
    QByteArray privatePem;
    SigningKeys publicKeys;
};
KeyPair makeKey();
// One key for a whole test process, made on first use: never before main, where the crypto
// library is set up.
const KeyPair& sharedKey();

// A bundle at `path` declaring `version` and `identifier`, with a program, a resource and a
// link to it. `program` is the text of Contents/Linux/brimcove (a shell script).
void makeBundle(const QString& path, const QString& version,
    const QString& identifier = QStringLiteral("global.vantro.brimcove"),
    const QByteArray& program = "#!/bin/sh\nexit 0\n");

// A signed bundle "Brimcove.app" of `version` below `folder`, zipped to `zip`.
void makeSignedArchive(const QString& folder, const QString& zip, const QString& version, const KeyPair& key,
    const QString& identifier = QStringLiteral("global.vantro.brimcove"),
    const QByteArray& program = "#!/bin/sh\nexit 0\n");

// One hand-made archive entry, for archives no honest packer writes.
struct RawEntry {
    enum class Type { directory, file, link };
    QByteArray path;
    Type type = Type::file;
    QByteArray data; // contents, or the link's target
};
void writeRawZip(const QString& zip, const std::vector<RawEntry>& entries);

} // namespace UpdateFixture

#pragma once

#include "Services/Update/SigningKeys.h"

#include <QByteArray>
#include <QString>

#include <expected>

// The signature of a whole bundle: "Contents/_CodeSignature/CodeResources" lists the bundle's
// identifier, its version and every entry (path, type, permission bits as unpacking an update
// reproduces them, size, SHA-256, link target); "Contents/_CodeSignature/CodeSignature" holds the Ed25519 signature of
// that list. Nothing in the bundle is left out of the list, so any added, missing or changed entry fails.
namespace CodeSignature
{

// The canonical list for the bundle as it is now, declaring `identifier` and `version`.
std::expected<QByteArray, QString> resources(const QString& bundle, const QString& identifier, const QString& version);

// Signs the bundle in place with a PEM private key, naming the identifier and the version of its
// Info.json; an earlier signature is replaced.
std::expected<void, QString> sign(const QString& bundle, const QByteArray& privateKeyPem);

// Whether the bundle carries a valid signature by one of `keys` over exactly its present
// contents, for Brimcove's identifier and the version its Info.json states. Fails closed: no
// keys, no signature, or anything unreadable is a failure, described by the sentence.
std::expected<void, QString> verify(const QString& bundle, const SigningKeys& keys);

// The raw 32-byte public key of a PEM private key.
std::expected<QByteArray, QString> publicKeyOf(const QByteArray& privateKeyPem);

} // namespace CodeSignature

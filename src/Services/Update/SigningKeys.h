#pragma once

#include <QByteArray>
#include <QList>

// The Ed25519 public keys a release must be signed with, each as its 32 raw bytes. The
// program's own set is compiled in; tests build a set with a key they made themselves.
struct SigningKeys {
    QList<QByteArray> publicKeys;

    // The keys this program was built with; empty when none were given, and then no release
    // verifies.
    static SigningKeys builtIn();
    // Keys from base64 texts separated by ";"; texts that are not 32-byte keys are left out.
    static SigningKeys fromBase64(const QByteArray& list);
};

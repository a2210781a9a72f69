/*
 * Turns base64 text into the raw keys that signatures are checked with.
 */
#include "Services/Update/SigningKeys.h"

#ifndef BRIMCOVE_UPDATE_PUBLIC_KEYS
#error "BRIMCOVE_UPDATE_PUBLIC_KEYS must be defined by the build"
#endif

SigningKeys SigningKeys::builtIn()
{
    return fromBase64(QByteArrayLiteral(BRIMCOVE_UPDATE_PUBLIC_KEYS));
}

SigningKeys SigningKeys::fromBase64(const QByteArray& list)
{
    SigningKeys keys;
    for (const QByteArray& text : list.split(';')) {
        const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        // Entries that fail are dropped silently, so a mistyped key shows up only as a shorter
        // list.
        if (decoded && decoded.decoded.size() == 32)
            keys.publicKeys.append(decoded.decoded);
    }
    return keys;
}

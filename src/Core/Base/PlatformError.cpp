/*
 * Makes an error's sentence by appending strerror's locale-encoded text to the caller's phrase.
 */
#include "Base/PlatformError.h"

#include <cstring>

PlatformError PlatformError::fromErrno(int code, const QString& what)
{
    return { code, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)) + QLatin1Char('.') };
}

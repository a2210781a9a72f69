#pragma once

#include <QString>

// A failure reported by a system call or a platform service: the error number (0 when the
// service has none) and the full sentence shown to the user.
struct PlatformError {
    int code = 0;
    QString text;

    // "<what>: <the system's text for code>." as one sentence.
    static PlatformError fromErrno(int code, const QString& what);

    QString description() const { return text; }
    bool operator==(const PlatformError&) const = default;
};

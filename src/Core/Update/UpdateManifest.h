#pragma once

#include "Update/UpdateOrigin.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

// The update server's description of its newest release.
struct UpdateManifest {
    QString version;
    // The download address as the server wrote it: the acceptability test reads the text as
    // written, before any normalisation of case.
    QString url;
    QString sha256;
    std::optional<QString> minimumSystemVersion;
    std::optional<QString> notes;

    // From the JSON text; fails with the reader's description of the first problem.
    static std::expected<UpdateManifest, QString> decode(const QByteArray& json);
    QByteArray encode() const;

    // Whether the manifest may be offered at all: a plain dotted version, a well-formed
    // checksum, and an HTTPS download on the update server itself.
    bool isAcceptable(const UpdateOrigin& origin = UpdateOrigin::builtIn()) const;

    // Whether dotted version `a` is newer than `b`; pieces that are not integers count as 0.
    static bool isNewer(const QString& a, const QString& b);

    bool operator==(const UpdateManifest&) const = default;
};

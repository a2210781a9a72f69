#pragma once

#include "Base/PlatformError.h"

#include <QString>

#include <expected>
#include <optional>

// The identity an application bundle declares in "Contents/Info.json".
struct BundleInfo {
    static constexpr auto identifierKey = "CFBundleIdentifier";
    static constexpr auto shortVersionKey = "CFBundleShortVersionString";
    static constexpr auto versionKey = "CFBundleVersion";
    // Brimcove's own identifier.
    static QString brimcoveIdentifier() { return QStringLiteral("global.vantro.brimcove"); }

    std::optional<QString> identifier;
    std::optional<QString> shortVersion;
    std::optional<QString> version;

    // Reads "<bundle>/Contents/Info.json": never through a link, only a regular file of at most
    // 64 KiB holding a JSON object. Keys that are missing or not texts read as none.
    static std::expected<BundleInfo, PlatformError> read(const QString& bundle);

    // The file's text for these values.
    QByteArray encode() const;

    // The bundle a program runs from: the nearest folder named "*.app" that holds the executable
    // as "Contents/Linux/<name>"; none when the executable is not inside such a bundle.
    static std::optional<QString> bundleOf(const QString& executable);
};

/*
 * Reads and writes the small JSON file that names a bundle, and finds the bundle around an
 * executable. Reading fails as a whole only when the file cannot be read or is no JSON object; a
 * single bad value merely leaves its field empty. bundleOf looks at the path's text and does not
 * check that the folders exist.
 */
#include "Update/BundleInfo.h"

#include "Base/BoundedRead.h"
#include "Base/JsonDecoding.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>

#include <cerrno>

using JsonDecoding::Json;

namespace
{

// A missing key and a value of another type look the same to the caller, so a version written as a
// number reads as none.
std::optional<QString> text(const Json& object, const char* key)
{
    const Json* value = JsonDecoding::optionalMember(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

std::expected<BundleInfo, PlatformError> BundleInfo::read(const QString& bundle)
{
    const auto path = QFile::encodeName(bundle + QStringLiteral("/Contents/Info.json"));
    const auto contents = BoundedRead::read(path, 64 * 1024);
    if (!contents)
        return std::unexpected(contents.error());
    const auto json = JsonDecoding::parse(*contents);
    if (!json || !json->is_object())
        return std::unexpected(
            PlatformError { EINVAL, QStringLiteral("The bundle's Info.json is not a JSON object.") });
    return BundleInfo { text(*json, identifierKey), text(*json, shortVersionKey), text(*json, versionKey) };
}

QByteArray BundleInfo::encode() const
{
    Json json = Json::object();
    // Unset values are left out, so they read back as none and not as empty texts.
    if (identifier)
        json[identifierKey] = identifier->toStdString();
    if (shortVersion)
        json[shortVersionKey] = shortVersion->toStdString();
    if (version)
        json[versionKey] = version->toStdString();
    return QByteArray::fromStdString(json.dump(2)) + '\n';
}

std::optional<QString> BundleInfo::bundleOf(const QString& executable)
{
    // Climbs one level per step: for "/opt/X.app/Contents/Linux/x" `programs` ends in "Linux",
    // `contents` in "Contents", and `bundle` is "/opt/X.app".
    const QFileInfo file(executable);
    const QFileInfo programs(file.path());
    const QFileInfo contents(programs.path());
    const QFileInfo bundle(contents.path());
    if (programs.fileName() != QStringLiteral("Linux") || contents.fileName() != QStringLiteral("Contents")
        || !bundle.fileName().endsWith(QStringLiteral(".app")))
        return std::nullopt;
    return bundle.filePath();
}

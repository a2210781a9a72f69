/*
 * Derives a portal's fold identifier and converts a portal to and from JSON. Decoding first
 * fetches the three texts, then checks the id, then the folder; the first failure is returned, so
 * a partly filled portal never comes out.
 */
#include "Folds/Portal.h"

#include "Folds/Fold.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

using JsonDecoding::Decoded;
using JsonDecoding::Json;

namespace
{

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Only the bare 8-4-4-4-12 form, in either case: QUuid itself would also take braces.
std::optional<QUuid> uuidFromText(const QString& text)
{
    // The \z anchor matters: $ would also accept a newline after the last digit.
    static const QRegularExpression form(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

} // namespace

QString Portal::foldId() const
{
    // A temporary Fold makes the identifier, so its format is decided by Fold alone.
    return Fold { folder, id, name }.id();
}

Json Portal::toJson() const
{
    Json json = Json::object();
    json["id"] = uuidText(id).toStdString();
    json["name"] = name.toStdString();
    // Percent-encoded, a space as %20, so that the strict parse in fromJson accepts it again.
    json["folder"] = folder.toString(QUrl::FullyEncoded).toStdString();
    return json;
}

Decoded<Portal> Portal::fromJson(const Json& json)
{
    const auto id = JsonDecoding::requiredString(json, "id");
    if (!id)
        return std::unexpected(id.error());
    const auto name = JsonDecoding::requiredString(json, "name");
    if (!name)
        return std::unexpected(name.error());
    const auto folder = JsonDecoding::requiredString(json, "folder");
    if (!folder)
        return std::unexpected(folder.error());
    const auto uuid = uuidFromText(*id);
    if (!uuid)
        return std::unexpected(JsonDecoding::wrongType("id", "a UUID"));
    // Strict mode refuses a stray "%" instead of quietly repairing it, which would change the
    // folder meant.
    const QUrl url(*folder, QUrl::StrictMode);
    if (folder->isEmpty() || !url.isValid())
        return std::unexpected(JsonDecoding::wrongType("folder", "a URL"));
    return Portal { *uuid, *name, url };
}

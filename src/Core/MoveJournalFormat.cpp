#include "Core/MoveJournal.h"

#include <nlohmann/json.hpp>

// The journal file: {"id": UUID, "entries": [...], "revision": text}; every entry
// {"source", "destination", "identity", "parentPath", "parentIdentity", "done"}; an identity
// {"volume", "inode"} and, when known, "birthTime". Keys not listed are ignored on reading.

namespace
{

using Json = nlohmann::ordered_json;

std::string text(const QString& s)
{
    return s.toStdString();
}

std::string urlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toStdString();
}

Json identityJson(const MoveJournal::Identity& identity)
{
    Json json { { "volume", text(identity.volume) }, { "inode", identity.inode } };
    if (identity.birthTime)
        json["birthTime"] = *identity.birthTime;
    return json;
}

bool isString(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string();
}

QString stringAt(const nlohmann::json& object, const char* key)
{
    return QString::fromStdString(object.at(key).get_ref<const std::string&>());
}

std::optional<QUrl> urlAt(const nlohmann::json& object, const char* key)
{
    if (!isString(object, key))
        return std::nullopt;
    QUrl url(stringAt(object, key), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

std::optional<MoveJournal::Identity> identityAt(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object() || !isString(*it, "volume"))
        return std::nullopt;
    const auto inode = it->find("inode");
    if (inode == it->end() || !inode->is_number_unsigned())
        return std::nullopt;
    MoveJournal::Identity identity { stringAt(*it, "volume"), inode->get<quint64>(), std::nullopt };
    if (const auto birth = it->find("birthTime"); birth != it->end() && birth->is_number_integer())
        identity.birthTime = birth->get<qint64>();
    return identity;
}

std::optional<MoveJournal::Entry> entryFrom(const nlohmann::json& object)
{
    if (!object.is_object())
        return std::nullopt;
    auto source = urlAt(object, "source");
    auto destination = urlAt(object, "destination");
    auto identity = identityAt(object, "identity");
    auto parentIdentity = identityAt(object, "parentIdentity");
    const auto done = object.find("done");
    if (!source || !destination || !identity || !parentIdentity || !isString(object, "parentPath")
        || done == object.end() || !done->is_boolean())
        return std::nullopt;
    return MoveJournal::Entry { std::move(*source), std::move(*destination), std::move(*identity),
        stringAt(object, "parentPath"), std::move(*parentIdentity), done->get<bool>() };
}

} // namespace

QByteArray MoveJournal::encode(const Batch& batch, const QString& revision)
{
    Json entries = Json::array();
    for (const Entry& entry : batch.entries)
        entries.push_back(Json { { "source", urlText(entry.source) }, { "destination", urlText(entry.destination) },
            { "identity", identityJson(entry.identity) }, { "parentPath", text(entry.parentPath) },
            { "parentIdentity", identityJson(entry.parentIdentity) }, { "done", entry.done } });
    const Json json { { "id", text(batch.id.toString(QUuid::WithoutBraces).toUpper()) },
        { "entries", std::move(entries) }, { "revision", text(revision) } };
    const std::string bytes = json.dump();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<MoveJournal::Batch> MoveJournal::decode(const QByteArray& bytes, QString* revision)
{
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !isString(json, "id"))
        return std::nullopt;
    const QString idText = stringAt(json, "id");
    const QUuid id = QUuid::fromString(idText);
    if (idText.size() != 36 || (id.isNull() && idText != QLatin1String("00000000-0000-0000-0000-000000000000")))
        return std::nullopt;
    const auto entries = json.find("entries");
    if (entries == json.end() || !entries->is_array())
        return std::nullopt;
    Batch batch { id, {} };
    batch.entries.reserve(static_cast<qsizetype>(entries->size()));
    for (const auto& object : *entries) {
        auto entry = entryFrom(object);
        if (!entry)
            return std::nullopt;
        batch.entries.append(std::move(*entry));
    }
    if (revision)
        *revision = isString(json, "revision") ? stringAt(json, "revision") : QString();
    return batch;
}

/*
 * Writes a batch of moves as JSON text and reads it back. encode appends to one string through the
 * append helpers, while decode parses a document and checks each value's type before using it.
 * Both sides must agree on keys and types, as decode rejects the whole batch over a single bad
 * entry.
 */
#include "Core/MoveJournal.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

// The journal file: {"id": UUID, "entries": [...], "revision": text}; every entry
// {"source", "destination", "identity", "parentPath", "parentIdentity", "done"}; an identity
// {"volume", "inode"} and, when known, "birthTime". Keys not listed are ignored on reading.

namespace
{

// Small objects parse faster into the vector-backed map than into a tree.
using Json = nlohmann::ordered_json;

// The writer builds the text directly: a batch of thousands of entries is written at the
// start and the end of every batch, and a document tree of it would cost more than the moves.
void appendString(std::string& out, const QByteArray& utf8)
{
    // Unescaped characters are copied in runs, not one by one. For a"b the quote at index 1
    // flushes a, writes the escaped quote and starts a new run at 2; the append after the loop
    // adds b.
    out += '"';
    qsizetype run = 0; // start of the characters that need no escape
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Unsigned, because the bytes of a multi-byte UTF-8 character could be negative as plain
        // char and would then pass for control characters.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8.constData() + run, static_cast<size_t>(i - run));
        run = i + 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    out.append(utf8.constData() + run, static_cast<size_t>(utf8.size() - run));
    out += '"';
}

void appendUrl(std::string& out, const QUrl& url)
{
    appendString(out, url.toEncoded(QUrl::FullyEncoded));
}

void appendIdentity(std::string& out, const MoveJournal::Identity& identity)
{
    out += "{\"volume\":";
    appendString(out, identity.volume.toUtf8());
    out += ",\"inode\":";
    out += std::to_string(identity.inode);
    // An unknown birth time is left out, and reading then gives an identity without one.
    if (identity.birthTime) {
        out += ",\"birthTime\":";
        out += std::to_string(*identity.birthTime);
    }
    out += '}';
}

bool isString(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string();
}

// Throws if the key is missing or holds no string, so callers check with isString first.
QString stringAt(const Json& object, const char* key)
{
    return QString::fromStdString(object.at(key).get_ref<const std::string&>());
}

std::optional<QUrl> urlAt(const Json& object, const char* key)
{
    if (!isString(object, key))
        return std::nullopt;
    // StrictMode refuses malformed text instead of repairing it, so a damaged URL cannot turn into
    // a different path.
    QUrl url(stringAt(object, key), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

std::optional<MoveJournal::Identity> identityAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object() || !isString(*it, "volume"))
        return std::nullopt;
    const auto inode = it->find("inode");
    // The parser stores integers from 0 up as unsigned, so a negative or fractional inode fails
    // here.
    if (inode == it->end() || !inode->is_number_unsigned())
        return std::nullopt;
    MoveJournal::Identity identity { stringAt(*it, "volume"), inode->get<quint64>(), std::nullopt };
    // A birth time of the wrong type is dropped without failing the identity. A negative one is
    // valid: it lies before 1970.
    if (const auto birth = it->find("birthTime"); birth != it->end() && birth->is_number_integer())
        identity.birthTime = birth->get<qint64>();
    return identity;
}

// Gives an entry only if all six values are present with the right type; no default stands in for
// a missing one.
std::optional<MoveJournal::Entry> entryFrom(const Json& object)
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
    std::string out;
    // A rough size to avoid repeated growth: 10 entries reserve 4128 bytes. Longer text still
    // fits, as the string grows.
    out.reserve(static_cast<size_t>(batch.entries.size()) * 400 + 128);
    out += "{\"id\":";
    // Without braces the identifier has the 36 characters that decode insists on.
    appendString(out, batch.id.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    out += ",\"entries\":[";
    for (const Entry& entry : batch.entries) {
        // The address tells the first entry from the others, so a comma goes before each entry but
        // the first.
        if (&entry != batch.entries.constData())
            out += ',';
        out += "{\"source\":";
        appendUrl(out, entry.source);
        out += ",\"destination\":";
        appendUrl(out, entry.destination);
        out += ",\"identity\":";
        appendIdentity(out, entry.identity);
        out += ",\"parentPath\":";
        appendString(out, entry.parentPath.toUtf8());
        out += ",\"parentIdentity\":";
        appendIdentity(out, entry.parentIdentity);
        out += entry.done ? ",\"done\":true}" : ",\"done\":false}";
    }
    out += "],\"revision\":";
    appendString(out, revision.toUtf8());
    out += '}';
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

std::optional<MoveJournal::Batch> MoveJournal::decode(const QByteArray& bytes, QString* revision)
{
    // With exceptions off, malformed text gives a discarded value instead of a throw.
    const auto json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !isString(json, "id"))
        return std::nullopt;
    const QString idText = stringAt(json, "id");
    const QUuid id = QUuid::fromString(idText);
    // fromString also takes other spellings, such as one with braces, which the length excludes.
    // It returns the null identifier for text it cannot read, so a null result counts only if the
    // text spells it out.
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
    // Set only once the whole batch has been read; after a failure the caller's string is
    // unchanged. A missing revision gives an empty string.
    if (revision)
        *revision = isString(json, "revision") ? stringAt(json, "revision") : QString();
    return batch;
}

/*
 * Turns a batch of recorded moves into JSON bytes and back. Writing appends straight to one
 * string. Reading lets the parser call BatchReader token by token: a stack tells which container
 * is open, the current key tells where a value goes, and a closing container hands its finished
 * content to the one around it. A callback that answers false ends the parse. The batch is asked
 * for after a successful parse, and a single bad entry means there is none.
 */
#include "Tidy/MoveJournal.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

// The journal file: {"id": UUID, "entries": [...], "revision": text}; every entry
// {"source", "destination", "identity", "parentPath", "parentIdentity", "done"}; an identity
// {"volume", "inode"} and, when known, "birthTime", else "generation", else
// "size" and "modified". Keys not listed are ignored on reading.

namespace
{

// The writer builds the text directly: a batch of thousands of entries is written at the
// start and the end of every batch, and a document tree of it would cost more than the moves.
void appendString(std::string& out, const QByteArray& utf8)
{
    out += '"';
    qsizetype run = 0; // start of the characters that need no escape
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Bytes from 0x80 up take this path too, so UTF-8 text is copied unchanged.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Copies the plain run before the escaped byte. For a"b the quote at 1 flushes "a" and
        // sets run to 2; the append after the loop adds "b".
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
    // An absent value writes no key at all, which the reader takes as unknown. The leading comma
    // is part of the key text, since volume and inode always come before it.
    const auto optional = [&](const char* key, const auto& value) {
        if (value) {
            out += key;
            out += std::to_string(*value);
        }
    };
    optional(",\"birthTime\":", identity.birthTime);
    optional(",\"generation\":", identity.generation);
    optional(",\"size\":", identity.size);
    optional(",\"modified\":", identity.modified);
    out += '}';
}

// Reads the journal as the parser goes, without building a document of it: a batch of
// thousands of entries is read on every undo, and a document of it costs more than the reading.
// The outcome is the document's: a key given twice counts with its last value, keys not listed
// are skipped with whatever they hold.
class BatchReader
{
public:
    // A null stores nothing, and key() has already cleared the field, so "done": null counts as a
    // missing "done" and spoils the entry.
    bool null() { return scalar(); }
    bool boolean(bool value)
    {
        if (at(Place::entry, Field::done))
            m_entry.done = value;
        return scalar();
    }
    // The parser sends negative numbers here and the others to number_unsigned, so the signed
    // fields are served in both. Inode and generation are taken there alone: a negative inode
    // stays missing.
    bool number_integer(std::int64_t value)
    {
        if (std::optional<qint64>* slot = signedSlot())
            *slot = value;
        return scalar();
    }
    bool number_unsigned(std::uint64_t value)
    {
        if (std::optional<qint64>* slot = signedSlot())
            *slot = static_cast<qint64>(value);
        else if (inIdentity(Field::inode))
            m_identity.inode = value;
        else if (inIdentity(Field::generation))
            m_identity.generation = value;
        return scalar();
    }
    bool number_float(double, const std::string&) { return scalar(); }
    bool binary(nlohmann::json::binary_t&) { return scalar(); }
    bool string(std::string& value)
    {
        if (std::optional<QString>* slot = textSlot())
            *slot = QString::fromStdString(value);
        return scalar();
    }

    bool start_object(std::size_t)
    {
        m_places.push_back(opened(true));
        return true;
    }
    bool start_array(std::size_t)
    {
        // The outermost container must be an object; opened() would take an array for the top as
        // well.
        if (m_places.empty())
            return false;
        m_places.push_back(opened(false));
        return true;
    }
    bool key(std::string& name)
    {
        // The innermost open container is the object this key belongs to. m_field is not restored
        // when a nested container closes, and need not be: the next value in an object has a key
        // of its own, and the elements of "entries" are judged by place alone.
        m_field = fieldNamed(m_places.back(), name);
        forget();
        return true;
    }
    bool end_object()
    {
        // Popped first, then handed up: an identity goes into the pending entry, an entry into the
        // list. One pending identity and one pending entry are enough, because the journal never
        // nests either in its own kind.
        const Place closed = m_places.back();
        m_places.pop_back();
        if (closed == Place::entry)
            finishEntry();
        else if (closed == Place::identity)
            m_entry.identity = finishedIdentity();
        else if (closed == Place::parentIdentity)
            m_entry.parentIdentity = finishedIdentity();
        return true;
    }
    bool end_array()
    {
        m_places.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // Call once, after a successful parse: the entries are moved out. An empty "entries" array is
    // valid and gives a batch without moves, while a missing one gives no batch.
    std::optional<MoveJournal::Batch> batch(QString* revision)
    {
        if (!m_id || !m_entriesValid)
            return std::nullopt;
        const QUuid id = QUuid::fromString(*m_id);
        // fromString answers the null UUID for unreadable text too, so a null result counts only
        // when the text really spells it. The length, 32 digits and 4 hyphens, rules out the form
        // with braces.
        if (m_id->size() != 36 || (id.isNull() && *m_id != QLatin1String("00000000-0000-0000-0000-000000000000")))
            return std::nullopt;
        if (revision)
            *revision = m_revision.value_or(QString());
        return MoveJournal::Batch { id, std::move(m_entries) };
    }

private:
    // The kind of container being read; other covers everything the journal does not name.
    enum class Place { top, entries, entry, identity, parentIdentity, other };
    // A key found in a place where the journal does not expect it is other as well, so its value
    // is skipped.
    enum class Field {
        other,
        id,
        entries,
        revision,
        source,
        destination,
        identity,
        parentPath,
        parentIdentity,
        done,
        volume,
        inode,
        birthTime,
        generation,
        size,
        modified
    };

    // Volume and inode are optional here, unlike in the finished identity, so that a missing key
    // can be told from a value of zero or an empty text.
    struct PendingIdentity {
        std::optional<QString> volume;
        std::optional<quint64> inode;
        std::optional<qint64> birthTime;
        std::optional<quint64> generation;
        std::optional<qint64> size;
        std::optional<qint64> modified;
    };
    // The two identities are set only from an object that had both volume and inode; otherwise
    // they stay empty and finishEntry refuses the entry.
    struct PendingEntry {
        std::optional<QString> source;
        std::optional<QString> destination;
        std::optional<MoveJournal::Identity> identity;
        std::optional<QString> parentPath;
        std::optional<MoveJournal::Identity> parentIdentity;
        std::optional<bool> done;
    };

    static Field fieldNamed(Place place, std::string_view name)
    {
        struct Known {
            Place place;
            std::string_view name;
            Field field;
        };
        static constexpr Known known[] = { { Place::top, "id", Field::id }, { Place::top, "entries", Field::entries },
            { Place::top, "revision", Field::revision }, { Place::entry, "source", Field::source },
            { Place::entry, "destination", Field::destination }, { Place::entry, "identity", Field::identity },
            { Place::entry, "parentPath", Field::parentPath },
            { Place::entry, "parentIdentity", Field::parentIdentity }, { Place::entry, "done", Field::done },
            { Place::identity, "volume", Field::volume }, { Place::identity, "inode", Field::inode },
            { Place::identity, "birthTime", Field::birthTime }, { Place::identity, "generation", Field::generation },
            { Place::identity, "size", Field::size }, { Place::identity, "modified", Field::modified } };
        // Both identities have the same keys, so the table lists them once: "volume" is found in
        // either, but directly in an entry it is other.
        if (place == Place::parentIdentity)
            place = Place::identity;
        for (const Known& k : known)
            if (k.place == place && k.name == name)
                return k.field;
        return Field::other;
    }

    bool at(Place place, Field field) const
    {
        // The key alone is not enough, as it stays set while a nested container is read. In
        // "inode": [5] the key is still inode when 5 arrives, but the place is other, so 5 is not
        // stored.
        return m_field == field && !m_places.empty() && m_places.back() == place;
    }

    bool inIdentity(Field field) const { return at(Place::identity, field) || at(Place::parentIdentity, field); }

    // Where a signed number of the current key is kept, when it is one the journal names.
    std::optional<qint64>* signedSlot()
    {
        return inIdentity(Field::birthTime) ? &m_identity.birthTime
            : inIdentity(Field::size)       ? &m_identity.size
            : inIdentity(Field::modified)   ? &m_identity.modified
                                            : nullptr;
    }

    // Where a string value of the current key is kept, when it is one the journal names.
    std::optional<QString>* textSlot()
    {
        // With no container open the value is the whole document; it gets no slot here and
        // scalar() then ends the parse.
        switch (m_places.empty() ? Place::other : m_places.back()) {
        case Place::top:
            return m_field == Field::id ? &m_id : m_field == Field::revision ? &m_revision : nullptr;
        case Place::entry:
            return m_field == Field::source     ? &m_entry.source
                : m_field == Field::destination ? &m_entry.destination
                : m_field == Field::parentPath  ? &m_entry.parentPath
                                                : nullptr;
        case Place::identity:
        case Place::parentIdentity:
            return m_field == Field::volume ? &m_identity.volume : nullptr;
        default:
            return nullptr;
        }
    }

    // A new key: what an earlier one of the same name held no longer counts.
    void forget()
    {
        switch (m_field) {
        case Field::other:
            break;
        case Field::id:
            m_id.reset();
            break;
        case Field::entries:
            // Stays false until an array opens for this key, so "entries": 5 gives no batch, even
            // after an earlier good array.
            m_entriesValid = false;
            m_entries.clear();
            break;
        case Field::revision:
            m_revision.reset();
            break;
        case Field::source:
            m_entry.source.reset();
            break;
        case Field::destination:
            m_entry.destination.reset();
            break;
        case Field::identity:
            m_entry.identity.reset();
            break;
        case Field::parentPath:
            m_entry.parentPath.reset();
            break;
        case Field::parentIdentity:
            m_entry.parentIdentity.reset();
            break;
        case Field::done:
            m_entry.done.reset();
            break;
        case Field::volume:
            m_identity.volume.reset();
            break;
        case Field::inode:
            m_identity.inode.reset();
            break;
        case Field::birthTime:
            m_identity.birthTime.reset();
            break;
        case Field::generation:
            m_identity.generation.reset();
            break;
        case Field::size:
            m_identity.size.reset();
            break;
        case Field::modified:
            m_identity.modified.reset();
            break;
        }
    }

    // A value that is no container; the journal's own must be an object.
    bool scalar()
    {
        if (m_places.empty())
            return false;
        // The elements of "entries" must be objects. Parsing goes on, but the batch is refused at
        // the end.
        if (m_places.back() == Place::entries)
            m_entriesValid = false;
        return true;
    }

    // The place a container now opened is, started afresh.
    Place opened(bool object)
    {
        if (m_places.empty())
            return Place::top;
        switch (m_places.back()) {
        case Place::top:
            if (!object && m_field == Field::entries) {
                // Set once as the array opens. A bad element clears it, and no later good element
                // sets it again.
                m_entriesValid = true;
                return Place::entries;
            }
            break;
        case Place::entries:
            if (object) {
                // Without a fresh start, an entry lacking "done" would take over the value of the
                // one before it.
                m_entry = {};
                return Place::entry;
            }
            m_entriesValid = false;
            break;
        case Place::entry:
            if (object && (m_field == Field::identity || m_field == Field::parentIdentity)) {
                // Both identities are collected in this one member, so leftovers such as the
                // item's birth time would otherwise end up in its parent's identity.
                m_identity = {};
                return m_field == Field::identity ? Place::identity : Place::parentIdentity;
            }
            break;
        default:
            break;
        }
        // Whatever opens inside an other place is other too, so an unknown value is skipped to its
        // full depth.
        return Place::other;
    }

    std::optional<MoveJournal::Identity> finishedIdentity()
    {
        // These two are the least an identity needs, as matches() compares them first; the rest
        // may be absent.
        if (!m_identity.volume || !m_identity.inode)
            return std::nullopt;
        return MoveJournal::Identity { std::move(*m_identity.volume), *m_identity.inode, m_identity.birthTime,
            m_identity.generation, m_identity.size, m_identity.modified };
    }

    static std::optional<QUrl> urlFrom(const std::optional<QString>& text)
    {
        if (!text)
            return std::nullopt;
        // Strict mode refuses text that is not a well-formed URL instead of repairing it, so a
        // damaged address is not turned into a different one.
        QUrl url(*text, QUrl::StrictMode);
        if (url.isEmpty() || !url.isValid())
            return std::nullopt;
        return url;
    }

    void finishEntry()
    {
        auto source = urlFrom(m_entry.source);
        auto destination = urlFrom(m_entry.destination);
        // One incomplete entry makes the whole batch unreadable, so a caller never gets a part of
        // the moves as if it were all of them.
        if (!source || !destination || !m_entry.identity || !m_entry.parentPath || !m_entry.parentIdentity
            || !m_entry.done) {
            m_entriesValid = false;
            return;
        }
        m_entries.append({ std::move(*source), std::move(*destination), std::move(*m_entry.identity),
            std::move(*m_entry.parentPath), std::move(*m_entry.parentIdentity), *m_entry.done });
    }

    // The containers now open, outermost first; empty before the top object opens and after it
    // closes.
    std::vector<Place> m_places;
    // The last key read, as judged by the place it stood in.
    Field m_field = Field::other;
    std::optional<QString> m_id;
    std::optional<QString> m_revision;
    bool m_entriesValid = false; // "entries" is an array of entries that all read
    QList<MoveJournal::Entry> m_entries;
    PendingEntry m_entry;
    PendingIdentity m_identity;
};

} // namespace

QByteArray MoveJournal::encode(const Batch& batch, const QString& revision)
{
    std::string out;
    // An estimate that saves regrowing the string: 1000 entries reserve 400,128 bytes. Longer
    // paths just make it grow.
    out.reserve(static_cast<size_t>(batch.entries.size()) * 400 + 128);
    out += "{\"id\":";
    // Without braces the id has the 36 characters that batch() insists on.
    appendString(out, batch.id.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    out += ",\"entries\":[";
    for (const Entry& entry : batch.entries) {
        // Compares addresses to find the first entry, which gets no comma. This needs the loop to
        // run over references, not copies.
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
    BatchReader reader;
    // Text left over after the object is an error too. Where decoding fails, the caller's revision
    // is left untouched, as batch() writes it after its checks.
    if (!nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader))
        return std::nullopt;
    return reader.batch(revision);
}

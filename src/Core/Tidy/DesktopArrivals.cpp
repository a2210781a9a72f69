/*
 * Remembers when files were first seen, keyed by device and inode, and stores that as JSON text.
 * The constructor loads the record with all sightings marked unseen, added() marks those asked
 * about and enters new ones, and save() writes back the seen ones. save() must therefore come
 * after added() has been called for all files still present, or the times of the others are lost.
 * decode() tries a strict parser for the compact form before the general JSON parser.
 */
#include "Tidy/DesktopArrivals.h"

#include "Base/BoundedRead.h"
#include "Base/DurableWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>

namespace
{

// Far above the record of any Desktop: some 40 bytes a file.
constexpr qint64 readLimit = 64 << 20;

using Times = DesktopArrivals::Times;

// "device:inode" as the record's keys spell an identity.
std::optional<std::pair<quint64, quint64>> identityOf(std::string_view key)
{
    std::pair<quint64, quint64> identity;
    const char* end = key.data() + key.size();
    // std::from_chars skips no spaces and stops at the first character that is not a digit, which
    // must be the colon. "2049:131" gives {2049, 131}; "2049:131x" fails because the second number
    // does not reach the end.
    auto [colon, error] = std::from_chars(key.data(), end, identity.first);
    if (error != std::errc() || colon == end || *colon != ':')
        return std::nullopt;
    auto [last, fault] = std::from_chars(colon + 1, end, identity.second);
    if (fault != std::errc() || last != end)
        return std::nullopt;
    return identity;
}

// The compact form `encode` writes: {"device:inode":time,...} with no spaces. Absent for any
// other spelling, which the JSON parser then reads.
std::optional<Times> compact(const QByteArray& text)
{
    Times times;
    const char* at = text.constData();
    const char* const end = at + text.size();
    // Steps past the character even on a mismatch, so a false result has to end the parse.
    const auto take = [&](char c) { return at != end && *at++ == c; };
    if (!take('{'))
        return std::nullopt;
    if (at != end && *at == '}')
        return ++at == end ? std::optional(times) : std::nullopt;
    for (;;) {
        if (!take('"'))
            return std::nullopt;
        const char* const keyStart = at;
        // A backslash also ends the scan; the closing quote is then not found, and a key with
        // escapes is left to the JSON parser.
        while (at != end && *at != '"' && *at != '\\')
            ++at;
        const auto identity = identityOf(std::string_view(keyStart, static_cast<size_t>(at - keyStart)));
        qint64 time = 0;
        if (!identity || !take('"') || !take(':'))
            return std::nullopt;
        const auto [next, error] = std::from_chars(at, end, time);
        if (error != std::errc())
            return std::nullopt;
        at = next;
        times.insert(*identity, time);
        if (at == end || *at != ',')
            break;
        ++at;
    }
    return take('}') && at == end ? std::optional(times) : std::nullopt;
}

} // namespace

QByteArray DesktopArrivals::encode(const Times& times)
{
    QByteArray text;
    text.reserve(times.size() * 40 + 2);
    text += '{';
    // Room for the longest values: 20 digits for a quint64, 20 characters with the sign for a
    // qint64.
    char number[24];
    const auto append
        = [&](auto value) { text.append(number, std::to_chars(number, number + sizeof number, value).ptr - number); };
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        if (text.size() > 1)
            text += ',';
        text += '"';
        append(it.key().first);
        text += ':';
        append(it.key().second);
        text += "\":";
        append(it.value());
    }
    text += '}';
    return text;
}

std::optional<Times> DesktopArrivals::decode(const QByteArray& text)
{
    if (auto times = compact(text))
        return times;
    // With exceptions turned off a syntax error gives a discarded value, which is not an object
    // and so ends in the absent result.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    Times times;
    // An unusable entry is skipped without giving up the rest of the record.
    for (const auto& [key, value] : json.items())
        if (const auto identity = identityOf(key); identity && value.is_number_integer())
            times.insert(*identity, value.get<qint64>());
    return times;
}

DesktopArrivals::DesktopArrivals(QString filePath)
    : m_path(std::move(filePath))
{
    const auto bytes = BoundedRead::read(QFile::encodeName(m_path), readLimit);
    const auto times = bytes ? decode(*bytes) : std::nullopt;
    if (!times)
        return;
    m_times.reserve(times->size());
    for (auto it = times->cbegin(); it != times->cend(); ++it)
        m_times.insert(it.key(), { it.value(), false });
}

QDateTime DesktopArrivals::added(quint64 device, quint64 inode, const QDateTime& changed)
{
    auto at = m_times.find({ device, inode });
    if (at == m_times.end()) {
        at = m_times.insert({ device, inode }, { changed.toMSecsSinceEpoch(), false });
        m_added = true;
    }
    // Counting an identity once, however often it is asked about, lets save() compare m_seen with
    // the size of m_times.
    if (!at->seen) {
        at->seen = true;
        ++m_seen;
    }
    return QDateTime::fromMSecsSinceEpoch(at->time, Qt::UTC);
}

void DesktopArrivals::save()
{
    // With 10 entries loaded and 9 asked about, 9 differs from 10 and the record is rewritten
    // without the tenth.
    if (!m_added && m_seen == m_times.size())
        return;
    Times kept;
    kept.reserve(m_seen);
    for (auto it = m_times.cbegin(); it != m_times.cend(); ++it)
        if (it->seen)
            kept.insert(it.key(), it->time);
    QDir().mkpath(QFileInfo(m_path).path());
    // On failure the state stays as it was, so a later save() tries again.
    if (DurableWrite::replace(QFile::encodeName(m_path), encode(kept)) != 0)
        return;
    // Now m_seen equals the size again, and a further save() with nothing new returns early.
    m_times.removeIf([](const auto& entry) { return !entry.value().seen; });
    m_added = false;
}

/*
 * Decodes the update server's manifest, judges whether it may be offered and compares versions.
 * decode() checks that the texts are present and the address parses, but not the version's form,
 * the checksum or the host; those wait for isAcceptable(), which must therefore be asked before a
 * decoded manifest is used. isNewer() stands apart and takes any text, reducing each version to a
 * list of integers.
 */
#include "Update/UpdateManifest.h"

#include "Base/JsonDecoding.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <vector>

using JsonDecoding::Json;

namespace
{

// Three outcomes: an error for a value that is not a text, an empty optional for an absent member,
// else the text.
std::expected<std::optional<QString>, QString> optionalString(const Json& object, std::string_view name)
{
    const Json* value = JsonDecoding::optionalMember(object, name);
    if (!value)
        return std::nullopt;
    auto text = JsonDecoding::string(*value, name);
    if (!text)
        return std::unexpected(text.error());
    return *text;
}

bool isPlainVersion(const QString& version)
{
    // Counted in code points, so a character stored as two UTF-16 units takes one of the 20
    // places.
    const auto codePoints = version.toUcs4();
    return !codePoints.isEmpty() && codePoints.size() <= 20
        && std::all_of(
            codePoints.begin(), codePoints.end(), [](char32_t c) { return c == U'.' || QChar::isNumber(c); });
}

bool isChecksum(const QString& text)
{
    // A SHA-256 digest is 32 bytes, hence 64 hex digits; either case passes.
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
}

// The authority of an https address written as text, or none when it is not one.
std::optional<QString> httpsAuthority(const QString& url)
{
    static const QString scheme = QStringLiteral("https://");
    if (!url.startsWith(scheme))
        return std::nullopt;
    // The authority ends at the earliest of the three stops, or at the end of the text:
    // "host:8443/a?b" after the scheme gives "host:8443". A port or user name stays in the result
    // and so takes part in the comparison with the origin.
    qsizetype end = url.size();
    for (const QChar stop : { QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#') }) {
        const qsizetype at = url.indexOf(stop, scheme.size());
        if (at >= 0 && at < end)
            end = at;
    }
    return url.mid(scheme.size(), end - scheme.size());
}

qint64 versionPiece(const QString& piece)
{
    QByteArray ascii = piece.toUtf8();
    const char* begin = ascii.constData();
    const char* end = begin + ascii.size();
    // std::from_chars accepts a leading minus but no plus, so one plus is skipped by hand. The
    // test below then keeps "+-5" from being read as -5.
    const bool plus = begin != end && *begin == '+';
    if (plus)
        ++begin;
    if (begin == end || (plus && *begin == '-'))
        return 0;
    qint64 value = 0;
    const auto [next, error] = std::from_chars(begin, end, value);
    // The whole piece must be used up: "3rc1" counts as 0, not 3, and so does a number too large
    // for qint64.
    return error == std::errc() && next == end ? value : 0;
}

std::vector<qint64> versionNumbers(const QString& version)
{
    std::vector<qint64> numbers;
    // Empty parts vanish instead of counting as 0, so "1..2" gives the same numbers as "1.2".
    for (const QString& piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        numbers.push_back(versionPiece(piece));
    return numbers;
}

} // namespace

std::expected<UpdateManifest, QString> UpdateManifest::decode(const QByteArray& json)
{
    const auto document = JsonDecoding::parse(json);
    if (!document)
        return std::unexpected(document.error());
    if (!document->is_object())
        return std::unexpected(QStringLiteral("The update manifest is not a JSON object."));
    UpdateManifest manifest;
    auto version = JsonDecoding::requiredString(*document, "version");
    if (!version)
        return std::unexpected(version.error());
    auto url = JsonDecoding::requiredString(*document, "url");
    if (!url)
        return std::unexpected(url.error());
    // The QUrl serves this test alone and is dropped; the manifest keeps the text as received,
    // which httpsAuthority() later reads.
    if (url->isEmpty() || !QUrl(*url, QUrl::StrictMode).isValid())
        return std::unexpected(QStringLiteral("The value of “url” is not a valid URL."));
    auto sha256 = JsonDecoding::requiredString(*document, "sha256");
    if (!sha256)
        return std::unexpected(sha256.error());
    auto minimum = optionalString(*document, "minimumSystemVersion");
    if (!minimum)
        return std::unexpected(minimum.error());
    auto notes = optionalString(*document, "notes");
    if (!notes)
        return std::unexpected(notes.error());
    manifest.version = *version;
    manifest.url = *url;
    manifest.sha256 = *sha256;
    manifest.minimumSystemVersion = *minimum;
    manifest.notes = *notes;
    return manifest;
}

QByteArray UpdateManifest::encode() const
{
    Json json = Json::object();
    json["version"] = version.toStdString();
    json["url"] = url.toStdString();
    json["sha256"] = sha256.toStdString();
    // An absent optional is omitted, not written as null.
    if (minimumSystemVersion)
        json["minimumSystemVersion"] = minimumSystemVersion->toStdString();
    if (notes)
        json["notes"] = notes->toStdString();
    return JsonDecoding::text(json);
}

bool UpdateManifest::isAcceptable(const UpdateOrigin& origin) const
{
    const auto authority = httpsAuthority(url);
    // An origin without a host refuses every manifest; otherwise an address with an empty
    // authority could equal it. `authority` is tested before it is dereferenced, so the order
    // matters.
    return isPlainVersion(version) && isChecksum(sha256) && authority && !origin.host.isEmpty()
        && *authority == origin.authority();
}

bool UpdateManifest::isNewer(const QString& a, const QString& b)
{
    const auto left = versionNumbers(a);
    const auto right = versionNumbers(b);
    // The shorter version is padded with zeros, so "1.2" and "1.2.0" are equal and neither is
    // newer. Pieces compare as numbers: "1.10" is newer than "1.9", since 10 > 9 at the second
    // place.
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? left[i] : 0;
        const qint64 y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

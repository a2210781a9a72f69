#include "Base/JsonDecoding.h"

#include "Base/Quoted.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace JsonDecoding
{

namespace
{
    QString quoted(std::string_view name)
    {
        return ::quoted(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
} // namespace

namespace
{
    // The deepest nesting of arrays and objects in the text, stopping once past `limit`.
    int nesting(const QByteArray& text, int limit)
    {
        int depth = 0;
        int deepest = 0;
        bool inString = false;
        for (qsizetype i = 0; i < text.size() && deepest <= limit; ++i) {
            const char c = text[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                deepest = std::max(deepest, ++depth);
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
        return deepest;
    }
} // namespace

Decoded<Json> parse(const QByteArray& text)
{
    // Our stored forms nest a few levels; a document nested thousands deep would exhaust the
    // stack when written back, or grow by its indentation.
    if (nesting(text, maxDepth) > maxDepth)
        return std::unexpected(
            QStringLiteral("The text nests deeper than ") + QString::number(maxDepth) + QStringLiteral(" levels."));
    // The parser's own description quotes the text it read, which may be anything (a line of
    // another file, a secret): only where it stopped is told.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        return std::unexpected(
            QStringLiteral("The text is not valid JSON (it stops making sense at byte %1).").arg(error.byte));
    } catch (const Json::exception&) { // a number beyond double range
        return std::unexpected(QStringLiteral("The text holds a number out of range."));
    }
}

QByteArray text(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Decoded<const Json*> member(const Json& object, std::string_view name)
{
    if (!object.is_object())
        return std::unexpected(QStringLiteral("An object holding ") + quoted(name) + QStringLiteral(" was expected."));
    const auto found = object.find(name);
    if (found == object.end())
        return std::unexpected(QStringLiteral("The member ") + quoted(name) + QStringLiteral(" is missing."));
    return &*found;
}

const Json* optionalMember(const Json& object, std::string_view name)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

QString wrongType(std::string_view name, std::string_view what)
{
    return QStringLiteral("The value of ") + quoted(name) + QStringLiteral(" is not ")
        + QString::fromUtf8(what.data(), qsizetype(what.size())) + QLatin1Char('.');
}

std::optional<double> finiteNumber(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

Json number(double value)
{
    constexpr double exactLimit = 9007199254740992.0; // 2^53: every whole double below it is exact
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= exactLimit)
        return static_cast<std::int64_t>(value);
    return value;
}

Decoded<QString> string(const Json& value, std::string_view name)
{
    if (!value.is_string())
        return std::unexpected(wrongType(name, "a string"));
    return QString::fromStdString(value.get_ref<const std::string&>());
}

Decoded<QString> requiredString(const Json& object, std::string_view name)
{
    const auto value = member(object, name);
    if (!value)
        return std::unexpected(value.error());
    return string(**value, name);
}

} // namespace JsonDecoding

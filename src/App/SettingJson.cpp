/*
 * Turns stored whole numbers back into quint64 and writes JSON as text only after a recursive
 * check of its numbers. Failures come back as sentences in the result.
 */
#include "App/SettingJson.h"

#include <cmath>

JsonDecoding::Decoded<quint64> SettingJson<quint64>::decode(const JsonDecoding::Json& json)
{
    if (json.is_number_unsigned())
        return json.get<quint64>();
    // A non-negative number can still be held as signed, so 5 passes here, while -1 and the float
    // 5.0 reach the error.
    if (json.is_number_integer() && json.get<qint64>() >= 0)
        return quint64(json.get<qint64>());
    return std::unexpected(QStringLiteral("A whole number that is not negative was expected."));
}

namespace SettingJsonText
{

namespace
{
    bool allFinite(const JsonDecoding::Json& json)
    {
        if (json.is_number_float())
            return std::isfinite(json.get<double>());
        if (json.is_structured()) {
            for (const auto& element : json)
                if (!allFinite(element))
                    return false;
        }
        return true;
    }
} // namespace

JsonDecoding::Decoded<QByteArray> encoded(const JsonDecoding::Json& json)
{
    if (!allFinite(json))
        return std::unexpected(QStringLiteral("The value holds a number that is not finite."));
    return JsonDecoding::text(json);
}

} // namespace SettingJsonText

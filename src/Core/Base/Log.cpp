/*
 * Defines the logging categories and the escaping of outside text, which goes code point by code
 * point: what needsEscape picks out is spelled in ASCII, and the rest passes unchanged.
 */
#include "Base/Log.h"

Q_LOGGING_CATEGORY(lcApp, "global.vantro.brimcove.app")
Q_LOGGING_CATEGORY(lcUpdate, "global.vantro.brimcove.update")

namespace
{

bool needsEscape(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f || c == 0x061c;
}

} // namespace

QByteArray logText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!needsEscape(c)) {
            escaped += QString::fromUcs4(&c, 1);
        } else if (c == u'\n') {
            escaped += QStringLiteral("\\n");
        } else if (c == u'\r') {
            escaped += QStringLiteral("\\r");
        } else if (c == u'\t') {
            escaped += QStringLiteral("\\t");
        } else if (c < 0x100) {
            escaped += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        } else {
            escaped += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        }
    }
    return escaped.toUtf8();
}

/*
 * Checks that logText leaves printable text alone and escapes characters that could break a log
 * line, forge another one or reorder its display.
 */
#include "Base/Log.h"

#include <gtest/gtest.h>

namespace
{

TEST(LogTextTest, ControlCharactersBecomeEscapes)
{
    // Newline, carriage return and tab get short escapes; other characters get two hex digits up
    // to U+0085, four for U+2028.
    const struct {
        QString text;
        QByteArray logged;
    } cases[] = {
        { QStringLiteral("Work “2024” ✓ 𝄞"), QStringLiteral("Work “2024” ✓ 𝄞").toUtf8() },
        { QStringLiteral("Work\nProblem: forged"), "Work\\nProblem: forged" },
        { QStringLiteral("a\r\tb"), "a\\r\\tb" },
        { QStringLiteral("red\x1b[31m"), "red\\x1b[31m" },
        { QString(QChar(0)) + QStringLiteral("nul\x7f"), "\\x00nul\\x7f" },
        { QString(QChar(0x85)) + QChar(0x2028) + QChar(0x2029), "\\x85\\u2028\\u2029" },
        { QStringLiteral("txt.") + QChar(0x202e) + QStringLiteral("exe"), "txt.\\u202eexe" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(logText(c.text), c.logged) << c.logged.toStdString();
}

} // namespace

/*
 * Holds FileUrl::of to the result of QUrl::fromLocalFile for paths with percent signs, reserved
 * and control characters, non-ASCII text, a double leading slash, no leading slash, and for a null
 * string.
 */
#include "Core/FileUrl.h"

#include <gtest/gtest.h>

namespace
{

TEST(FileUrlTest, MakesTheSameUrlAsQt)
{
    const QString paths[] = {
        QStringLiteral("/home/me/Desktop/report.pdf"),
        QStringLiteral("/home/me/Desktop/50% off.pdf"),
        QStringLiteral("/home/me/Desktop/%41%2F.txt"),
        QStringLiteral("/home/me/Desktop/a#b?c;d=e&f.png"),
        QStringLiteral("/home/me/Desktop/[x] {y} <z> `q` ^|\\\".txt"),
        QStringLiteral("/home/me/Desktop/tab\tand\nnewline"),
        QStringLiteral("/home/me/Desktop/Caf\u00E9 \u212A \U0001F600.jpg"),
        QStringLiteral("/home/me/Desktop/a:b@c.txt"),
        QStringLiteral("/home/me/Desktop/"),
        QStringLiteral("/"),
        QStringLiteral("//server/share/file.txt"),
        QStringLiteral("relative/file.txt"),
        QStringLiteral("C:/file.txt"),
        QString(),
    };
    for (const QString& path : paths) {
        const QUrl expected = QUrl::fromLocalFile(path);
        const QUrl made = FileUrl::of(path);
        EXPECT_EQ(made, expected) << path.toStdString();
        // The encoded text shows escaping directly: a literal %41 in a file name has to become
        // %2541, or it would later be read as the letter A.
        EXPECT_EQ(made.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded)) << path.toStdString();
        // Checks the way back too, including //server/share, where Qt keeps the server as the
        // URL's host.
        EXPECT_EQ(made.toLocalFile(), expected.toLocalFile()) << path.toStdString();
        EXPECT_EQ(made.isLocalFile(), expected.isLocalFile()) << path.toStdString();
    }
}

} // namespace

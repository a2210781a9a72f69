/*
 * Checks that copied files are offered in three forms, as URLs, as plain paths and as a file
 * manager list, in the given order.
 */
#include "FoldView/CopiedFiles.h"

#include <gtest/gtest.h>

TEST(CopiedFiles, CarriesUrlsPathsAndTheFileManagersList)
{
    const QList<QUrl> urls { QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/b a.txt")),
        QUrl::fromLocalFile(QStringLiteral("/home/me/Desktop/ä#1")) };
    const auto data = copiedFiles(urls);
    EXPECT_EQ(data->urls(), urls);
    EXPECT_EQ(data->text(), QStringLiteral("/home/me/Desktop/b a.txt\n/home/me/Desktop/ä#1"));
    // The operation comes first, then encoded URLs without a final newline; # becomes %23 so that
    // it does not start a fragment.
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
        QByteArray("copy\nfile:///home/me/Desktop/b%20a.txt\nfile:///home/me/Desktop/%C3%A4%231"));
}

/*
 * Builds previews from real files in a temporary directory and checks which kind is chosen and how
 * much is read. The name decides between image, PDF and text, but only for regular local files: a
 * folder, a FIFO or a remote address becomes a card whatever its suffix says.
 */
#include "Panels/PreviewContent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file is
// closed, and so flushed, when the function returns, before the caller reads it.
QUrl write(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return QUrl::fromLocalFile(file.fileName());
}
} // namespace

TEST(PreviewContent, ChoosesByNameAndReadsOnlyTheStartOfText)
{
    QTemporaryDir dir;
    // Larger than the text limit, so the cut shows. With one byte per character, the limit gives
    // the same count for bytes and characters, while size still reports the whole file.
    const QByteArray big(100 * 1024, 'x');
    const QUrl text = write(dir, QStringLiteral("notes.txt"), big);
    const PreviewContent notes = PreviewContent::of(text);
    EXPECT_EQ(notes.kind, PreviewContent::Kind::text);
    EXPECT_EQ(notes.text.size(), PreviewContent::textLimit);
    EXPECT_EQ(notes.size, big.size());
    EXPECT_EQ(notes.name, QStringLiteral("notes.txt"));

    // Content that does not match the name is not looked at.
    EXPECT_EQ(
        PreviewContent::of(write(dir, QStringLiteral("photo.png"), "not a picture")).kind, PreviewContent::Kind::image);
    EXPECT_EQ(PreviewContent::of(write(dir, QStringLiteral("paper.pdf"), "%PDF-")).kind, PreviewContent::Kind::pdf);
    const PreviewContent program = PreviewContent::of(write(dir, QStringLiteral("tool.sh"), "#!/bin/sh\nrm -rf ~\n"));
    EXPECT_NE(program.kind, PreviewContent::Kind::image);
    // The script is only written, never run: 10 bytes for the first line and 9 for the second,
    // line ends included.
    EXPECT_EQ(program.size, 19);

    // The suffix would suggest text, so this shows that being a folder comes first. A folder has
    // no byte size and reports -1.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sub.txt")));
    const PreviewContent folder = PreviewContent::of(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Sub.txt"))));
    EXPECT_TRUE(folder.folder);
    EXPECT_EQ(folder.kind, PreviewContent::Kind::card);
    EXPECT_EQ(folder.size, -1);
}

TEST(PreviewContent, AFifoOrAnotherSchemeIsACardWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
    // Opening a FIFO for reading waits for a writer, and none ever comes here. If the preview
    // tried to read it, the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const PreviewContent pipe = PreviewContent::of(QUrl::fromLocalFile(fifo));
    EXPECT_EQ(pipe.kind, PreviewContent::Kind::card);
    EXPECT_TRUE(pipe.text.isEmpty());

    const PreviewContent remote = PreviewContent::of(QUrl(QStringLiteral("https://example.com/a.txt")));
    EXPECT_EQ(remote.kind, PreviewContent::Kind::card);
    EXPECT_TRUE(remote.file.isEmpty());
    EXPECT_EQ(remote.name, QStringLiteral("a.txt"));
}

#include "UI/FoldView/ThumbnailGenerator.h"
#include "UI/FileIcons.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace
{

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

// A well-formed PNG header announcing a picture of width x height, with no pixels behind it.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bits per channel
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", {});
}

class ThumbnailGeneratorTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(ThumbnailGeneratorTest, ALargePictureArrivesNoLargerThanTheSide)
{
    // Grey and lightly compressed: the test pays for the size, not for the encoder.
    QImage big(4000, 3000, QImage::Format_Grayscale8);
    big.fill(Qt::darkGray);
    const QString path = dir.filePath("big.png");
    ASSERT_TRUE(big.save(path, "PNG", 90));

    const QImage thumbnail = ThumbnailGenerator::make(path, 96);
    EXPECT_EQ(thumbnail.size(), QSize(96, 72));

    ThumbnailGenerator generator;
    std::optional<QImage> arrived;
    generator.request(path, 128, [&](QImage image) { arrived = image; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 10000));
    EXPECT_EQ(arrived->size(), QSize(128, 96));
}

TEST_F(ThumbnailGeneratorTest, UnreadableOrOversizedFilesGiveNoThumbnail)
{
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
    }
    const QString paths[] = {
        write("huge.png", pngHeader(100'000, 100'000)),
        write("corrupt.png", png.left(png.size() / 2) + QByteArray(64, '\x7f')),
        write("garbage.jpg", QByteArray(4096, '\x42')),
        write("notes.txt", "just text\n"),
        write("drawing.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"),
        dir.filePath("missing.png"),
        dir.path(),
    };
    for (const QString& path : paths)
        EXPECT_TRUE(ThumbnailGenerator::make(path, 96).isNull()) << path.toStdString();
    // The same picture, whole, is read.
    EXPECT_EQ(ThumbnailGenerator::make(write("whole.png", png), 96).size(), QSize(20, 10));
}

TEST_F(ThumbnailGeneratorTest, ACancelledRequestNeverAnswers)
{
    QImage picture(50, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(picture.save(path));

    ThumbnailGenerator generator;
    int answers = 0;
    const auto cancel = generator.request(path, 32, [&](QImage) { ++answers; });
    *cancel = true;
    bool other = false;
    generator.request(path, 32, [&](QImage) { other = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return other; }, 10000));
    generator.pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(generator.requested(), 2);
}

TEST(FileIconsTest, EveryFileHasAnIconWithoutATheme)
{
    for (const char* path : { "/nowhere/a.txt", "/nowhere/b.unknown-type", "/nowhere/noext", "/" })
        EXPECT_FALSE(FileIcons::forFile(QString::fromLatin1(path)).pixmap(32).isNull()) << path;
}

} // namespace

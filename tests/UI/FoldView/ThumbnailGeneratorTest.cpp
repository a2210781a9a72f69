/*
 * Covers the two ways to a thumbnail: make(), which returns the image directly, and requests to a
 * generator, which run on a thread pool and answer through a callback once the event loop turns.
 * The pictures are written into a temporary folder that lives as long as the test. The request
 * tests therefore wait with qWaitFor, and where an answer must not come they drain the pool and
 * then the event queue before they look at the counter.
 */
#include "UI/FoldView/ThumbnailGenerator.h"
#include "Support/TestFiles.h"
#include "UI/FileIcons.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class ThumbnailGeneratorTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QUrl write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes, and so flushes, when it goes out of scope at the return; the caller
        // finds all the bytes behind the URL.
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    QUrl file(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }
};

TEST_F(ThumbnailGeneratorTest, ALargePictureArrivesNoLargerThanTheSide)
{
    // Grey and lightly compressed: the test pays for the size, not for the encoder.
    QImage big(4000, 3000, QImage::Format_Grayscale8);
    big.fill(Qt::darkGray);
    ASSERT_TRUE(big.save(dir.filePath("big.png"), "PNG", 90));
    const QUrl path = file("big.png");

    const QImage thumbnail = ThumbnailGenerator::make(path, QSize(96, 96));
    // The longer side sets the scale: 96 / 4000 = 0.024, and 3000 * 0.024 = 72. For the request of
    // 128 below it is 0.032, which gives 128 x 96.
    EXPECT_EQ(thumbnail.size(), QSize(96, 72));

    // Declared before the generator, which takes the pool by reference, so that the pool is
    // destroyed after it.
    const auto threads = ThumbnailGenerator::makePool();
    ThumbnailGenerator generator(*threads);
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
    // Each entry fails in its own way: a header that claims 100,000 x 100,000 pixels, which would
    // take 40 GB at four bytes a pixel, half a PNG with filler behind it, bytes that are no JPEG,
    // two kinds of file that get no thumbnail here, a path with nothing there, and a folder.
    const QUrl paths[] = {
        write("huge.png", pngHeader(100'000, 100'000)),
        write("corrupt.png", png.left(png.size() / 2) + QByteArray(64, '\x7f')),
        write("garbage.jpg", QByteArray(4096, '\x42')),
        write("notes.txt", "just text\n"),
        write("drawing.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"),
        file("missing.png"),
        QUrl::fromLocalFile(dir.path()),
    };
    for (const QUrl& path : paths)
        EXPECT_TRUE(ThumbnailGenerator::make(path, QSize(96, 96)).isNull()) << path.toString().toStdString();
    // The same picture, whole, is read; also under a name that is not UTF-8, by its bytes.
    EXPECT_EQ(ThumbnailGenerator::make(write("whole.png", png), QSize(96, 96)).size(), QSize(20, 10));
    const ByteNamedFile latin1(dir.path(), "caf\xe9.png", png);
    ASSERT_TRUE(latin1.written());
    // Still 20 x 10: a picture that already fits the 96 x 96 box is not scaled up.
    EXPECT_EQ(ThumbnailGenerator::make(latin1.url(), QSize(96, 96)).size(), QSize(20, 10));
}

TEST_F(ThumbnailGeneratorTest, AFifoUnderAPicturesNameNeverHoldsAThread)
{
    const QByteArray fifo = QFile::encodeName(dir.filePath("stream.png"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // A writer that never writes: a reader of the fifo would wait for ever.
    const int writer = ::open(fifo.constData(), O_RDWR | O_CLOEXEC);
    // Opened for both reading and writing, a fifo does not make open() wait on Linux; opened for
    // writing only, it would block right here until a reader came.
    ASSERT_GE(writer, 0);
    // Runs on a thread of its own so that the wait below can give up after 10 s instead of hanging
    // with the reader.
    auto made
        = std::async(std::launch::async, [&] { return ThumbnailGenerator::make(file("stream.png"), QSize(96, 96)); });
    const bool ended = made.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Gone, the writer lets a waiting reader end, so that the test ends either way.
    ::close(writer);
    // The future of std::async waits for its thread when it is destroyed, so leaving the test
    // early here ends only because the writer was closed first.
    ASSERT_TRUE(ended) << "the fifo was read";
    EXPECT_TRUE(made.get().isNull());
}

TEST_F(ThumbnailGeneratorTest, ACancelledRequestNeverAnswers)
{
    QImage picture(50, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("p.png")));
    const QUrl path = file("p.png");

    const auto threads = ThumbnailGenerator::makePool();
    ThumbnailGenerator generator(*threads);
    int answers = 0;
    // The returned flag belongs to this one request. It is set before the event loop has run
    // again, so no answer can have been delivered yet; the second request for the same file and
    // size must still get its own.
    const auto cancel = generator.request(path, 32, [&](QImage) { ++answers; });
    *cancel = true;
    bool other = false;
    generator.request(path, 32, [&](QImage) { other = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return other; }, 10000));
    // First every job ends, then the answers they may have posted are delivered; without both
    // steps a late answer would slip past the check below.
    generator.pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
    // A cancelled request still counts as requested.
    EXPECT_EQ(generator.requested(), 2);
}

// The panels' generators share one pool of at most four threads; one that goes takes its own
// requests along, while the others' still answer.
TEST_F(ThumbnailGeneratorTest, GeneratorsShareOnePoolAndEachOneDropsOnlyItsOwnRequests)
{
    EXPECT_LE(ThumbnailGenerator::makePool()->maxThreadCount(), 4);
    QImage picture(50, 50, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("p.png")));
    const QUrl path = file("p.png");

    // With a single thread, one blocked job is enough to keep all later requests in the queue.
    const auto threads = ThumbnailGenerator::makePool(1);
    ThumbnailGenerator staying(*threads);
    auto going = std::make_unique<ThumbnailGenerator>(*threads);
    // The one thread is held until every request has been made.
    QSemaphore gate;
    // This job occupies the thread until the gate opens, so all six requests below are still
    // waiting when one of the generators is destroyed.
    staying.run(
        [&] {
            gate.acquire();
            return QImage();
        },
        [](QImage) {});
    int goneAnswers = 0;
    int stayingAnswers = 0;
    for (int i = 0; i < 3; ++i) {
        going->request(path, 32, [&](QImage) { ++goneAnswers; });
        // A null image is not counted, so reaching 3 means that three real thumbnails arrived.
        staying.request(path, 32, [&](QImage image) { stayingAnswers += image.isNull() ? 0 : 1; });
    }
    // Destroyed while the thread is still held: a destructor that waited for the whole pool would
    // never return, as the gate opens only on the next line.
    going.reset();
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayingAnswers == 3; }, 10000));
    // Gives stray answers of the destroyed generator their chance to arrive before they are
    // counted.
    threads->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(goneAnswers, 0);
}

TEST(FileIconsTest, EveryFileHasAnIconWithoutATheme)
{
    // A common suffix, an unknown one, none at all and a folder: each must end in an icon that can
    // draw a pixmap.
    for (const char* path : { "/nowhere/a.txt", "/nowhere/b.unknown-type", "/nowhere/noext", "/" })
        EXPECT_FALSE(FileIcons::forFile(QUrl::fromLocalFile(QString::fromLatin1(path))).pixmap(32).isNull()) << path;
}

} // namespace

#include "UI/FoldView/ThumbnailGenerator.h"

#include "Base/FileOps.h"
#include "FoldView/ThumbnailPolicy.h"

#include <QFile>
#include <QImageReader>
#include <QMetaObject>

#include <algorithm>

#include <unistd.h>

ThumbnailGenerator::ThumbnailGenerator(int threads, QObject* parent)
    : QObject(parent)
{
    // Leave a core to the main thread so that scrolling stays smooth while pictures decode.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, std::max(threads, 1)));
}

ThumbnailGenerator::~ThumbnailGenerator()
{
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailGenerator::Cancel ThumbnailGenerator::request(const QUrl& file, int side, std::function<void(QImage)> done)
{
    ++m_requested;
    return run([file, side] { return make(file, QSize(side, side)); }, std::move(done));
}

ThumbnailGenerator::Cancel ThumbnailGenerator::run(std::function<QImage()> make, std::function<void(QImage)> done)
{
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_pool.start([this, cancel, make = std::move(make), done = std::move(done)]() mutable {
        if (*cancel)
            return;
        QImage image = make();
        QMetaObject::invokeMethod(
            this,
            [cancel, done = std::move(done), image = std::move(image)] {
                if (!*cancel)
                    done(image);
            },
            Qt::QueuedConnection);
    });
    return cancel;
}

QImage ThumbnailGenerator::make(const QUrl& file, QSize bounds)
{
    // A pipe or a device could block the reader for ever, and a pool thread with it.
    const int fd = FileOps::openRegularFile(file);
    if (fd < 0)
        return {};
    QFile opened;
    if (!opened.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImageReader reader(&opened);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (!ThumbnailPolicy::allowsFormat(format))
        return {};
    const auto size = ThumbnailPolicy::decodeSize(reader.size(), bounds, format);
    if (!size)
        return {};
    reader.setScaledSize(*size);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > bounds.width() || image.height() > bounds.height())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

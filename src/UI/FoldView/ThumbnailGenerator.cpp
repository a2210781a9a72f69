#include "UI/FoldView/ThumbnailGenerator.h"
#include "FoldView/ThumbnailPolicy.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>

#include <algorithm>

ThumbnailGenerator::ThumbnailGenerator(QObject* parent)
    : QObject(parent)
{
    // Leave a core to the main thread so that scrolling stays smooth while pictures decode.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
}

ThumbnailGenerator::~ThumbnailGenerator()
{
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailGenerator::Cancel ThumbnailGenerator::request(const QString& path, int side, std::function<void(QImage)> done)
{
    ++m_requested;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_pool.start([this, path, side, cancel, done = std::move(done)]() mutable {
        if (*cancel)
            return;
        QImage image = make(path, side);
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

QImage ThumbnailGenerator::make(const QString& path, int side)
{
    // A pipe or a device could block the reader for ever.
    if (!QFileInfo(path).isFile())
        return {};
    // The limit is the reader's, for the whole process; it is set once.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(ThumbnailPolicy::allocationLimitMb);
        return true;
    }();
    Q_UNUSED(limited);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!ThumbnailPolicy::allowsFormat(reader.format()))
        return {};
    const auto size = ThumbnailPolicy::decodeSize(reader.size(), side);
    if (!size)
        return {};
    reader.setScaledSize(*size);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

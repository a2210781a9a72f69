/*
 * Makes pictures on pool threads and hands them back on the generator's own thread. Each request
 * becomes a job that shares the inbox: it makes its image without holding the lock, then takes the
 * lock and queues the answer to the receiver. The destructor clears the receiver under the same
 * lock, so a job that outlives the generator finds nobody to answer and stops.
 */
#include "UI/FoldView/ThumbnailGenerator.h"

#include "Base/FileDescriptor.h"
#include "Base/FileOps.h"
#include "FoldView/ThumbnailPolicy.h"

#include <QFile>
#include <QImageReader>
#include <QMetaObject>

#include <algorithm>
#include <mutex>

struct ThumbnailGenerator::Inbox {
    explicit Inbox(ThumbnailGenerator* generator)
        : receiver(generator)
    {
    }

    // Guards `receiver`, which the destructor clears while pool threads may be reading it.
    std::mutex lock;
    ThumbnailGenerator* receiver; // none once the generator has gone
};

std::unique_ptr<QThreadPool> ThumbnailGenerator::makePool(int threads)
{
    auto pool = std::make_unique<QThreadPool>();
    // Leave a core to the main thread so that scrolling stays smooth while pictures decode.
    pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, std::max(threads, 1)));
    return pool;
}

ThumbnailGenerator::ThumbnailGenerator(QThreadPool& pool, QObject* parent)
    : QObject(parent)
    , m_pool(pool)
    , m_inbox(std::make_shared<Inbox>(this))
{
}

ThumbnailGenerator::~ThumbnailGenerator()
{
    // A thread holding the lock is posting an answer, which goes with this object.
    const std::lock_guard guard(m_inbox->lock);
    m_inbox->receiver = nullptr;
}

ThumbnailGenerator::Cancel ThumbnailGenerator::request(const QUrl& file, int side, std::function<void(QImage)> done)
{
    ++m_requested;
    return run([file, side] { return make(file, QSize(side, side)); }, std::move(done));
}

ThumbnailGenerator::Cancel ThumbnailGenerator::run(std::function<QImage()> make, std::function<void(QImage)> done)
{
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_pool.start([inbox = m_inbox, cancel, make = std::move(make), done = std::move(done)]() mutable {
        const auto gone = [&] {
            const std::lock_guard guard(inbox->lock);
            return inbox->receiver == nullptr;
        };
        // Checked before the work, so a dropped request costs no decode. The lock is released
        // again before `make`, or the destructor would wait for a whole decode.
        if (*cancel || gone())
            return;
        QImage image = make();
        // Held until the call is queued, so the receiver cannot be destroyed between the check and
        // the post.
        const std::lock_guard guard(inbox->lock);
        if (!inbox->receiver)
            return;
        QMetaObject::invokeMethod(
            inbox->receiver,
            [cancel, done = std::move(done), image = std::move(image)] {
                // Cancelling may come after the decode, so the flag is read again just before
                // delivery.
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
    const FileDescriptor fd(FileOps::openRegularFile(file));
    if (fd.get() < 0)
        return {};
    QFile opened;
    // QFile only borrows the descriptor; `fd` is declared first and so outlives it.
    if (!opened.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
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
    // The scaled size applies before the picture's stored orientation: within bounds of 200 by
    // 100, a 200 by 100 decode turned on its side comes out 100 by 200, and is shrunk here to 50
    // by 100.
    if (image.width() > bounds.width() || image.height() > bounds.height())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

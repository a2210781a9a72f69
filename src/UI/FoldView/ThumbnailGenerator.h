#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

// Makes thumbnails of pictures off the main thread. Only allowed formats are decoded, at the
// requested size, after the header's size has been checked; every other file gets no
// thumbnail. Nothing is cached and no other program is ever run.
class ThumbnailGenerator : public QObject
{
    Q_OBJECT

public:
    // Set to give up a request that has not started decoding yet.
    using Cancel = std::shared_ptr<std::atomic_bool>;

    explicit ThumbnailGenerator(QObject* parent = nullptr);
    ~ThumbnailGenerator() override;

    // Decodes `path` to fit a square of `side` device pixels. `done` runs later on this object's
    // thread with the picture, or with a null image when there is none; not at all once cancelled.
    Cancel request(const QString& path, int side, std::function<void(QImage)> done);
    // The decode itself, on the calling thread.
    static QImage make(const QString& path, int side);

    // Requests made so far.
    int requested() const { return m_requested; }
    QThreadPool& pool() { return m_pool; }

private:
    QThreadPool m_pool;
    int m_requested = 0;
};

#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

// Makes pictures of files off the main thread: thumbnails, and the preview's pictures. Only
// allowed formats are decoded, at the size asked, after the header's size has been checked
// against the pixel cap and the memory a decode may take; every other file gets no picture.
// Files are opened by their bytes, only when they are regular files. Nothing is cached and no
// other program is ever run.
class ThumbnailGenerator : public QObject
{
    Q_OBJECT

public:
    // Set to give up a request that has not started yet, and drop its answer.
    using Cancel = std::shared_ptr<std::atomic_bool>;

    // `threads` pool threads at most, one core left to the main thread.
    explicit ThumbnailGenerator(int threads = 4, QObject* parent = nullptr);
    ~ThumbnailGenerator() override;

    // Decodes the picture at `file` to fit a square of `side` device pixels. `done` runs later on
    // this object's thread with the picture, or with a null image when there is none; not at all
    // once cancelled.
    Cancel request(const QUrl& file, int side, std::function<void(QImage)> done);
    // Runs `make` on the pool and hands what it made to `done` the same way.
    Cancel run(std::function<QImage()> make, std::function<void(QImage)> done);
    // The decode itself, on the calling thread, fitting `bounds`.
    static QImage make(const QUrl& file, QSize bounds);

    // Requests made so far.
    int requested() const { return m_requested; }
    QThreadPool& pool() { return m_pool; }

private:
    QThreadPool m_pool;
    int m_requested = 0;
};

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
// other program is ever run. Generators may share one pool of threads; each one's requests
// stay its own and are dropped when it goes.
class ThumbnailGenerator : public QObject
{
    Q_OBJECT

public:
    // Set to give up a request that has not started yet, and drop its answer.
    using Cancel = std::shared_ptr<std::atomic_bool>;

    // A pool of `threads` threads at most, one core left to the main thread.
    static std::unique_ptr<QThreadPool> makePool(int threads = 4);

    // Runs its requests on `pool`, which outlives them (its owner waits for them when it goes).
    explicit ThumbnailGenerator(QThreadPool& pool, QObject* parent = nullptr);
    // Requests not started yet are skipped, and answers not delivered yet dropped.
    ~ThumbnailGenerator() override;

    // Decodes the picture at `file` to fit a square of `side` device pixels. `done` runs later on
    // this object's thread with the picture, or with a null image when there is none; not at all
    // once cancelled or once this generator has gone.
    Cancel request(const QUrl& file, int side, std::function<void(QImage)> done);
    // Runs `make` on the pool and hands what it made to `done` the same way.
    Cancel run(std::function<QImage()> make, std::function<void(QImage)> done);
    // The decode itself, on the calling thread, fitting `bounds`.
    static QImage make(const QUrl& file, QSize bounds);

    // Requests made so far.
    int requested() const { return m_requested; }
    QThreadPool& pool() { return m_pool; }

private:
    // Where the pool's threads hand their answers, for as long as this generator lives.
    struct Inbox;

    QThreadPool& m_pool;
    std::shared_ptr<Inbox> m_inbox;
    int m_requested = 0;
};

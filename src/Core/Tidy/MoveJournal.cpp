#include "Tidy/MoveJournal.h"

#include "Base/BoundedRead.h"
#include "Base/FileOps.h"
#include "Base/FileUrls.h"
#include "Base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct MoveJournal::OpenFile {
    int fd;
    std::function<int(int, const QByteArray&)> write = {};
    mutable int unconfirmed = 0; // lines written since the file was last seen linked
    explicit OpenFile(int descriptor, std::function<int(int, const QByteArray&)> writer = {})
        : fd(descriptor)
        , write(std::move(writer))
    {
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { ::close(fd); } // for the lock file, this releases the lock
};

namespace
{

QString progressPath(const QString& journalPath)
{
    return journalPath + QStringLiteral(".progress");
}

// A file of ours beside the journal, made when missing, opened without following a link planted
// in its place and without blocking on a fifo; only a regular file will do. -1 when that fails.
int openOwnFile(const QString& path, int flags)
{
    return FileOps::regularOnly(
        ::open(QFile::encodeName(path).constData(), flags | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
}

bool isLinked(int fd)
{
    struct stat status {
    };
    return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
}

// One line of the side file: {"revision":"<revision>","entry":<index>, then the step. A line
// that is synced, and every `confirmEvery`-th line, first confirms that the file is still
// linked, so that a batch whose record folder was removed stops instead of writing on where
// no reader looks.
std::expected<void, BrimcoveError> appendStep(
    const MoveJournal::Progress& progress, qsizetype index, const std::string& step, bool sync)
{
    const std::string text = "{\"revision\":\"" + progress.revision.toStdString()
        + "\",\"entry\":" + std::to_string(index) + ',' + step + "}\n";
    const MoveJournal::OpenFile& side = *progress.side;
    if (sync || ++side.unconfirmed >= MoveJournal::confirmEvery) {
        if (auto linked = progress.confirmed(); !linked)
            return linked;
    }
    const QByteArray line = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    if ((side.write ? side.write(side.fd, line) : DurableWrite::writeAll(side.fd, line)) != 0
        || (sync && ::fdatasync(side.fd) != 0))
        return std::unexpected(BrimcoveError::journalUnwritable());
    return {};
}

// Applies the side file's lines of this revision. A line cut short by a crash has no end of
// line and is left out; so is any line that does not parse.
void applyProgress(MoveJournal::Batch& batch, const QByteArray& progress, const QString& revision)
{
    if (revision.isEmpty())
        return;
    const std::string wanted = revision.toStdString();
    QList<bool> removed(batch.entries.size(), false);
    qsizetype start = 0;
    for (qsizetype end = progress.indexOf('\n'); end >= 0; start = end + 1, end = progress.indexOf('\n', start)) {
        const auto line = nlohmann::json::parse(progress.begin() + start, progress.begin() + end, nullptr, false);
        if (line.is_discarded() || !line.is_object())
            continue;
        const auto rev = line.find("revision");
        const auto index = line.find("entry");
        if (rev == line.end() || !rev->is_string() || rev->get_ref<const std::string&>() != wanted
            || index == line.end() || !index->is_number_unsigned() || index->get<quint64>() >= quint64(removed.size()))
            continue;
        const auto at = static_cast<qsizetype>(index->get<quint64>());
        if (line.value("done", false))
            batch.entries[at].done = true;
        if (line.value("removed", false))
            removed[at] = true;
        if (const auto destination = line.find("destination"); destination != line.end() && destination->is_string()) {
            const QUrl url(QString::fromStdString(destination->get<std::string>()), QUrl::StrictMode);
            if (url.isValid() && !url.isEmpty())
                batch.entries[at].destination = url;
        }
    }
    if (!removed.contains(true))
        return;
    QList<MoveJournal::Entry> kept;
    for (qsizetype i = 0; i < batch.entries.size(); ++i)
        if (!removed[i])
            kept.append(std::move(batch.entries[i]));
    batch.entries = std::move(kept);
}

} // namespace

std::expected<void, BrimcoveError> MoveJournal::Progress::done(qsizetype index) const
{
    return appendStep(*this, index, "\"done\":true", false);
}

std::expected<void, BrimcoveError> MoveJournal::Progress::redirected(qsizetype index, const QUrl& destination) const
{
    const nlohmann::json url = destination.toString(QUrl::FullyEncoded).toStdString();
    return appendStep(*this, index, "\"destination\":" + url.dump(), true);
}

std::expected<void, BrimcoveError> MoveJournal::Progress::removed(qsizetype index) const
{
    return appendStep(*this, index, "\"removed\":true", false);
}

std::expected<void, BrimcoveError> MoveJournal::Progress::confirmed() const
{
    if (!isLinked(side->fd))
        return std::unexpected(BrimcoveError::journalUnwritable());
    side->unconfirmed = 0;
    return {};
}

std::expected<std::shared_ptr<const MoveJournal::OpenFile>, BrimcoveError> MoveJournal::lock(bool makeFolder) const
{
    const QString path = FileOps::localPath(file);
    if (path.isEmpty() || (makeFolder && !QDir().mkpath(QFileInfo(path).path())))
        return nullptr;
    const QString lockPath = path + QStringLiteral(".lock");
    const int fd = openOwnFile(lockPath, O_RDWR);
    if (fd < 0) {
        // Something of another kind, or someone else's, stands where our lock file belongs.
        struct stat status {
        };
        if (::lstat(QFile::encodeName(lockPath).constData(), &status) == 0)
            return std::unexpected(BrimcoveError::journalUnreadable());
        return nullptr;
    }
    int locked = 0;
    do
        locked = lockStep ? lockStep(fd) : (::flock(fd, LOCK_EX) == 0 ? 0 : errno);
    while (locked == EINTR);
    if (locked != 0) {
        ::close(fd);
        static std::once_flag logged;
        std::call_once(logged, [&] {
            qCWarning(lcApp,
                "The undo record cannot be locked on this file system, so batches run without the lock: %s",
                logText(QString::fromLocal8Bit(std::strerror(locked))).constData());
        });
        return nullptr;
    }
    return std::make_shared<const OpenFile>(fd);
}

std::expected<void, BrimcoveError> MoveJournal::save(const Batch& batch) const
{
    if (auto begun = begin(batch); !begun)
        return std::unexpected(begun.error());
    return {};
}

std::expected<MoveJournal::Progress, BrimcoveError> MoveJournal::begin(const Batch& batch) const
{
    const QString path = FileOps::localPath(file);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return std::unexpected(BrimcoveError::journalUnwritable());
    // The side file is opened before the journal changes, so a folder that takes no new file
    // leaves the journal as it was; its old lines are cleared only once the new batch is
    // safely in place, since until then they still belong to the journal on disk.
    const int fd = openOwnFile(progressPath(path), O_WRONLY | O_APPEND);
    if (fd < 0)
        return std::unexpected(BrimcoveError::journalUnwritable());
    Progress progress { std::make_shared<const OpenFile>(fd, writeStep),
        QUuid::createUuid().toString(QUuid::WithoutBraces) };
    if (DurableWrite::replace(QFile::encodeName(path), encode(batch, progress.revision), steps) != 0
        || ::ftruncate(fd, 0) != 0)
        return std::unexpected(BrimcoveError::journalUnwritable());
    return progress;
}

std::expected<std::optional<MoveJournal::Contents>, BrimcoveError> MoveJournal::contents() const
{
    if (!FileOps::info(file))
        return std::nullopt;
    const QString path = FileOps::localPath(file);
    auto journal = BoundedRead::read(QFile::encodeName(path), readLimit);
    if (!journal)
        return std::unexpected(BrimcoveError::journalUnreadable());
    auto progress = BoundedRead::read(QFile::encodeName(progressPath(path)), readLimit);
    if (!progress && progress.error().code != ENOENT)
        return std::unexpected(BrimcoveError::journalUnreadable());
    return Contents { std::move(*journal), progress.value_or(QByteArray()) };
}

std::expected<MoveJournal::Batch, BrimcoveError> MoveJournal::Contents::batch() const
{
    QString revision;
    auto batch = decode(journal, &revision);
    if (!batch)
        return std::unexpected(BrimcoveError::journalUnreadable());
    applyProgress(*batch, progress, revision);
    return std::move(*batch);
}

std::expected<std::optional<MoveJournal::Batch>, BrimcoveError> MoveJournal::stored() const
{
    auto read = contents();
    if (!read)
        return std::unexpected(read.error());
    if (!*read)
        return std::nullopt;
    auto batch = (*read)->batch();
    if (!batch)
        return std::unexpected(batch.error());
    return std::move(*batch);
}

MoveJournal::Stamp MoveJournal::stamp() const
{
    Stamp stamp;
    const QString path = FileOps::localPath(file);
    const QString paths[] = { path, progressPath(path) };
    for (int i = 0; i < 2; ++i) {
        struct stat status {
        };
        if (path.isEmpty() || ::lstat(QFile::encodeName(paths[i]).constData(), &status) != 0)
            continue;
        qint64* at = stamp.fields.data() + i * 6;
        at[0] = static_cast<qint64>(status.st_dev);
        at[1] = static_cast<qint64>(status.st_ino);
        at[2] = static_cast<qint64>(status.st_size);
        at[3] = static_cast<qint64>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
        at[4] = static_cast<qint64>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
        at[5] = static_cast<qint64>(status.st_mode);
    }
    return stamp;
}

std::optional<MoveJournal::Batch> MoveJournal::undoableOf(Batch batch)
{
    QList<Entry> kept;
    for (Entry& entry : batch.entries) {
        if (!entry.done) {
            // Moved, but the completion never reached the journal: the recorded item is at
            // its destination and no longer at its source.
            const auto there = Identity::of(entry.destination);
            const auto here = Identity::of(entry.source);
            if (!there || !there->matches(entry.identity) || (here && here->matches(entry.identity)))
                continue;
            entry.done = true;
        }
        kept.append(std::move(entry));
    }
    if (kept.isEmpty())
        return std::nullopt;
    batch.entries = std::move(kept);
    return batch;
}

std::expected<std::optional<MoveJournal::Batch>, BrimcoveError> MoveJournal::undoable() const
{
    auto read = stored();
    if (!read || !*read)
        return read;
    return undoableOf(std::move(**read));
}

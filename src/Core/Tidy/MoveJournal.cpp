#include "Tidy/MoveJournal.h"

#include "Base/DurableWrite.h"

#include "Base/FileOps.h"
#include "Base/FileUrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct MoveJournal::SideFile {
    int fd;
    explicit SideFile(int descriptor)
        : fd(descriptor)
    {
    }
    SideFile(const SideFile&) = delete;
    SideFile& operator=(const SideFile&) = delete;
    ~SideFile() { ::close(fd); }
};

namespace
{

QString progressPath(const QString& journalPath)
{
    return journalPath + QStringLiteral(".progress");
}

// Writes the bytes to a new temporary file beside the target, syncs it, and renames it over
// the target. This is the journal's own replacement, the one place a rename may replace.
bool replaceAtomically(const QString& target, const QByteArray& bytes)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(target).path());
    QByteArray temporary = QFile::encodeName(target) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = DurableWrite::writeAll(fd, bytes) == 0 && ::fdatasync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return DurableWrite::syncFolder(folder) == 0;
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// One line of the side file: {"revision":"<revision>","entry":<index>, then the step.
std::expected<void, BrimcoveError> appendStep(
    const MoveJournal::Progress& progress, qsizetype index, const std::string& step, bool sync)
{
    const std::string text = "{\"revision\":\"" + progress.revision.toStdString()
        + "\",\"entry\":" + std::to_string(index) + ',' + step + "}\n";
    const int fd = progress.side->fd;
    struct stat status {
    };
    if (::fstat(fd, &status) != 0 || status.st_nlink == 0
        || DurableWrite::writeAll(fd, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()))) != 0
        || (sync && ::fdatasync(fd) != 0))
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
    const int fd
        = ::open(QFile::encodeName(progressPath(path)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::unexpected(BrimcoveError::journalUnwritable());
    Progress progress { std::make_shared<const SideFile>(fd), QUuid::createUuid().toString(QUuid::WithoutBraces) };
    if (!replaceAtomically(path, encode(batch, progress.revision)) || ::ftruncate(fd, 0) != 0)
        return std::unexpected(BrimcoveError::journalUnwritable());
    return progress;
}

std::expected<std::optional<MoveJournal::Contents>, BrimcoveError> MoveJournal::contents() const
{
    if (!FileOps::info(file))
        return std::nullopt;
    const QString path = FileOps::localPath(file);
    auto journal = readWhole(path);
    if (!journal)
        return std::unexpected(BrimcoveError::journalUnreadable());
    return Contents { std::move(*journal), readWhole(progressPath(path)).value_or(QByteArray()) };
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

std::expected<std::optional<MoveJournal::Batch>, BrimcoveError> MoveJournal::undoable() const
{
    auto read = stored();
    if (!read || !*read)
        return read;
    Batch& batch = **read;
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
    return read;
}
